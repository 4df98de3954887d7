// The editor's content as bytes, and the caret placed by character index.
#pragma once
#include <cstddef>
#include <string>

class QsciScintilla;

namespace velinto {

// The editor's buffer, byte for byte (NUL bytes and invalid UTF-8 included).
std::string EditorBuffer(const QsciScintilla* editor);

// Replaces the buffer by `bytes` and empties the undo and redo histories.
void SetEditorBuffer(QsciScintilla* editor, const std::string& bytes);

// Places the caret at a 0-based character index (each line's characters and
// a two-character break after it), possibly beyond the end of its line;
// empties the selection and scrolls to the caret.
void PlaceCaret(QsciScintilla* editor, size_t index);

}  // namespace velinto
