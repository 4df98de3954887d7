/*
 * Moves text between a Scintilla editor and byte strings, and places the caret, all through direct
 * Scintilla messages. SetEditorBuffer loads text as a state that cannot be undone and counts as
 * unmodified. PlaceCaret turns a character index into a line and column through CaretAtIndex, and
 * uses virtual space for columns past a line's end.
 */
#include "editor/editor_buffer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "editor/caret_index.h"

namespace velinto {

std::string EditorBuffer(const QsciScintilla* editor) {
    const auto length = static_cast<size_t>(editor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    // An empty buffer returns before asking for the character pointer; the copy is by length, so
    // NUL bytes survive.
    if (length == 0) return {};
    const auto* text = reinterpret_cast<const char*>(editor->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return std::string(text, length);
}

void SetEditorBuffer(QsciScintilla* editor, const std::string& bytes) {
    // Collection is off while replacing, so the load is no undoable step; the emptied history and
    // the save point then leave the editor unmodified.
    editor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, false);
    editor->SendScintilla(QsciScintilla::SCI_CLEARALL);
    editor->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
    editor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, true);
    editor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
}

void PlaceCaret(QsciScintilla* editor, size_t index) {
    auto send = [editor](unsigned int message, unsigned long w = 0) {
        return static_cast<size_t>(editor->SendScintilla(message, w));
    };
    // Scintilla counts one line in an empty buffer; reporting zero lines here tells CaretAtIndex
    // there is no text.
    const size_t lineCount = send(QsciScintilla::SCI_GETLENGTH) == 0 ? 0 : send(QsciScintilla::SCI_GETLINECOUNT);
    auto lineLength = [&](size_t line) {
        return send(QsciScintilla::SCI_GETLINEENDPOSITION, line) - send(QsciScintilla::SCI_POSITIONFROMLINE, line);
    };
    const CaretPos caret = CaretAtIndex(lineCount, lineLength, index);
    const size_t length = lineCount ? lineLength(caret.line) : 0;
    const size_t position = send(QsciScintilla::SCI_POSITIONFROMLINE, caret.line) + std::min(caret.column, length);
    const size_t virtualSpace = caret.column > length ? caret.column - length : 0;
    editor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
    editor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, static_cast<long>(virtualSpace));
    editor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, static_cast<long>(virtualSpace));
    editor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

}  // namespace velinto
