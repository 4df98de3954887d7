/*
 * Finds the number literal under the caret or the mouse by copying its line out of the editor and
 * passing it to NumberLiteralAt, then writes SteppedNumber's result over it with a target replace.
 * Keys arrive through the editor and mouse events through its viewport, so both are watched. A
 * drag keeps the literal from the press and recomputes from it on each move, so steps never
 * compound; the undo action opened at the press closes at the release.
 */
#include "editor/number_drag.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QMouseEvent>

using namespace velinto;

TNumberDrag::TNumberDrag(QsciScintilla* editor) : QObject(editor), editor_(editor) {
    editor_->viewport()->installEventFilter(this);
    editor_->installEventFilter(this);
}

std::optional<TNumberDrag::Found> TNumberDrag::LiteralAt(long position) const {
    // SCI_POSITIONFROMPOINTCLOSE gives -1 away from any text, which ends the search here.
    if (position < 0) return std::nullopt;
    const long line = editor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    const long start = editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long end = editor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    std::string text(static_cast<size_t>(end - start) + 1, '\0');  // and the NUL the editor adds
    editor_->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start, end);
    editor_->SendScintilla(QsciScintilla::SCI_GETTARGETTEXT, 0UL, static_cast<void*>(text.data()));
    // Drops the terminating NUL so the string holds just the line.
    text.pop_back();
    // The position becomes an offset in the line: byte 120 on a line starting at 100 asks for
    // offset 20.
    const auto literal = NumberLiteralAt(text, static_cast<size_t>(position - start));
    if (!literal) return std::nullopt;
    return Found{*literal, start};
}

size_t TNumberDrag::Replace(long start, size_t length, const std::string& text) {
    editor_->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start, start + static_cast<long>(length));
    editor_->SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.c_str());
    // The caret goes just after the new text: replacing "9" at 50 by "10" puts it at 52.
    const long caret = start + static_cast<long>(text.size());
    editor_->SendScintilla(QsciScintilla::SCI_SETSEL, caret, caret);
    return text.size();
}

bool TNumberDrag::StepAtCaret(int steps) {
    const long caret = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const auto found = LiteralAt(caret);
    if (!found) return false;
    Replace(found->lineStart + static_cast<long>(found->literal.start), found->literal.length,
            SteppedNumber(found->literal, steps));
    return true;
}

bool TNumberDrag::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool ours = type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                      type == QEvent::MouseButtonRelease;
    // Checked before any routing: while disabled, read-only or greyed out, every event passes
    // through untouched.
    if (!ours || !enabled_ || editor_->isReadOnly() || !editor_->isEnabled()) return false;
    if (watched == editor_ && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == kStepModifier && (key->key() == kStepUpKey || key->key() == kStepDownKey)) {
            StepAtCaret(key->key() == kStepUpKey ? 1 : -1);
            return true;  // no number at the caret: the key does nothing either
        }
        return false;
    }
    if (watched != editor_->viewport()) return false;
    switch (type) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press with Ctrl and no other modifier starts a drag.
            if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::ControlModifier) return false;
            const QPoint at = mouse->position().toPoint();
            const long position = editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE,
                                                         static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
            const auto found = LiteralAt(position);
            if (!found) return false;  // Ctrl+click elsewhere does what it always did
            drag_ = *found;
            // The start stays fixed through the drag, while the length follows each replacement,
            // as "9" stepped to "10" grows by one byte.
            dragStart_ = found->lineStart + static_cast<long>(found->literal.start);
            dragLength_ = found->literal.length;
            pressX_ = at.x();
            steps_ = 0;
            dragging_ = true;
            editor_->setFocus();
            editor_->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
            editor_->viewport()->setCursor(Qt::SizeHorCursor);
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) return false;
            // Moving back to the press point gives 0 steps and writes the original literal again.
            const long long steps = DragSteps(static_cast<QMouseEvent*>(event)->position().toPoint().x() - pressX_);
            if (steps != steps_) {
                steps_ = steps;
                dragLength_ = Replace(dragStart_, dragLength_, SteppedNumber(drag_.literal, steps));
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            // Any button's release ends the drag and restores the viewport's cursor.
            dragging_ = false;
            editor_->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
            editor_->viewport()->unsetCursor();
            return true;
        default:
            return false;
    }
}
