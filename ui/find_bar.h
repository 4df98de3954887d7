// Find and Replace in a bar at the bottom of the editor page: the text is
// found while it is typed, with match case and whole word; Enter finds the
// next place, Shift+Enter the one before, both wrapping round; Replace All
// is one undo step; Esc closes the bar.
#pragma once

#include <QWidget>

#include "editor/text_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    TFindBar(QsciScintilla* editor, QWidget* parent);

    // Opens the bar, without or with the replace row, with the selected text
    // (when it is one line) to find, and puts the keyboard in the find field.
    void OpenFind();
    void OpenReplace();
    // Hides the bar; the editor gets the keyboard back.
    void Close();

    // Selects the next (or previous) place that holds the text, wrapping
    // round; false when there is none.
    bool FindNext();
    bool FindPrevious();
    // Replaces the selected place when it holds the text, then finds the next.
    void ReplaceOne();
    // Replaces every place in one undo step; how many were replaced.
    int ReplaceAll();

    // There is a text to find.
    bool HasText() const;

signals:
    // The text to find became empty or not empty.
    void textPresenceChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(bool replace);
    velinto::SearchOptions Options() const;
    QByteArray Needle() const;
    // Searches [from, to) (backward when from > to); selects and returns true on a match.
    bool SearchAndSelect(long from, long to);
    bool Find(bool backward, long from);
    void ShowFound(bool found);

    QsciScintilla* editor_;
    QLineEdit* find_;
    QLineEdit* replace_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QLabel* status_;
    QWidget* replaceRow_;
    long anchor_ = 0;  // where typing in the find field searches from
    bool hadText_ = false;
};
