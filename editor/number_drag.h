// Changing a number of the script with the mouse or the keys, while the live
// picture redraws it: Ctrl+drag on a number moves it left and right (one unit
// of its last decimal place per 2 pixels), Alt+Up and Alt+Down step the
// number at the caret by one. A whole drag is one step of Undo.
#pragma once
#include <QObject>
#include <optional>
#include <string>

#include "editor/number_literal.h"

class QsciScintilla;

class TNumberDrag : public QObject {
    Q_OBJECT

public:
    // The keys that step the number at the caret.
    static constexpr int kStepUpKey = Qt::Key_Up;
    static constexpr int kStepDownKey = Qt::Key_Down;
    static constexpr Qt::KeyboardModifier kStepModifier = Qt::AltModifier;

    explicit TNumberDrag(QsciScintilla* editor);

    // Only while enabled does anything here take the mouse or the keys.
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Steps the number at the caret by `steps`; false when there is none.
    bool StepAtCaret(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The literal at a byte position of the editor, with its line's start.
    struct Found {
        velinto::NumberLiteral literal;
        long lineStart = 0;
    };
    std::optional<Found> LiteralAt(long position) const;
    // Replaces the literal's text, keeping the caret inside it; returns the new length.
    size_t Replace(long start, size_t length, const std::string& text);

    QsciScintilla* editor_;
    bool enabled_ = false;
    bool dragging_ = false;
    Found drag_;  // the literal as it was when the drag began
    long dragStart_ = 0;
    size_t dragLength_ = 0;  // its length now
    int pressX_ = 0;
    long long steps_ = 0;
};
