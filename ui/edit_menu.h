// The Edit menu: undo and redo, the clipboard, find and replace, going to a
// line, and commenting and indenting lines. Each item is enabled only where
// it can act, and none while the editor is disabled (the running mode).
#pragma once

#include <QMenu>
#include <functional>

class QsciScintilla;
class TFindBar;

class TEditMenu : public QMenu {
    Q_OBJECT
public:
    // Makes the items as actions of `window`, acting on `editor` and on the
    // find bar, which `makeFindBar` makes when it is first needed.
    TEditMenu(QsciScintilla* editor, std::function<TFindBar*()> makeFindBar, QWidget* window);

    // The find bar, made now if it was not yet.
    TFindBar* FindBar();

    // Sets every item's enabled state from the editor's.
    void UpdateItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GoToLineExecute();

    QsciScintilla* editor_;
    std::function<TFindBar*()> makeFindBar_;
    TFindBar* findBar_ = nullptr;
    QWidget* window_;
    QAction* undo_;
    QAction* redo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* selectAll_;
    QAction* findNext_;
    QAction* findPrevious_;
    QList<QAction*> always_;  // enabled whenever the editor is
    bool clipboardHasText_ = false;
};
