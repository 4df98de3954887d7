// The View menu: the editor's zoom, with the steps of its zoom keys.
#pragma once

#include <QMenu>

class QsciScintilla;

class TViewMenu : public QMenu {
    Q_OBJECT
public:
    // Makes the zoom items as actions of `window`, acting on `editor`; they
    // are enabled while the editor is, as its zoom keys are.
    TViewMenu(QsciScintilla* editor, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QsciScintilla* editor_;
    QList<QAction*> zoom_;
};
