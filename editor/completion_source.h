// Completion and call tips while a script is typed: after three letters of
// a word, a list of the drawing functions, the PHP functions and keywords
// a learner uses and the script's variables; after a drawing function's
// "(", its parameters, the current one marked. A function is taken with its
// "(", and a "(" typed right after that types over it, so that the habit of
// typing one does not make two.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "editor/drawing_functions.h"

class QsciScintilla;

class TCompletionSource : public QObject {
    Q_OBJECT
public:
    // Offers completions in `editor` with the drawing functions `functions`
    // gives, asked for when the first list or call tip is wanted.
    TCompletionSource(QsciScintilla* editor, std::function<std::vector<velinto::DrawingFunction>()> functions);

    // The drawing functions of the reference compiled into the program.
    static std::vector<velinto::DrawingFunction> BuiltInFunctions();

    // The word chosen in the open list; empty while no list is open.
    QString ChosenWord() const;
    // The call tip shown, empty when none is.
    QString CallTip() const;
    // Which part of CallTip() is marked as the current argument.
    QString MarkedArgument() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CharAdded(int ch);
    void OfferWords();
    void TakeWord(const char* word, int wordStart);
    void UpdateCallTip(bool open);
    const velinto::DrawingFunction* Function(const std::string& name) const;
    void LoadFunctions() const;

    QsciScintilla* editor_;
    mutable std::function<std::vector<velinto::DrawingFunction>()> source_;  // until first asked
    mutable std::vector<velinto::DrawingFunction> functions_;
    mutable std::vector<std::string> names_;
    QString tip_;
    QString marked_;
    long typeOver_ = -1;  // where the caret stood after a "(" came with a word; -1 when none did
};
