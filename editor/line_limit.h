// Long lines in the editor: the view scrolls horizontally as far as column
// 1024 and the caret stands at column 1025 at most (1-based), so characters
// of a longer line beyond that never come into view. The text itself stays
// whole.
#pragma once

class QsciScintilla;

// Keeps the view and the caret within the limit from now on.
void LimitLineWidth(QsciScintilla* editor);

// Brings a caret past column 1025 back to it (an empty selection stays
// empty), and the view back within column 1024 for the current font. The
// editor does this itself whenever its view or selection changes; call it
// after a change of the font size, and where a caret move must take effect
// before the next screen update.
void KeepWithinLineLimit(QsciScintilla* editor);

// Whether the caret stands at column 1025 with nothing selected: a typed
// character has no column left to go to.
bool CaretAtLineLimit(QsciScintilla* editor);
