// Commands on the lines of the editor's selection, and going to a line.
#pragma once

class QsciScintilla;

// The lines the selection covers, 0-based, both included; a selection that
// ends at the start of a line does not take that line. Without a selection,
// the caret's line.
struct LineRange {
    int first = 0;
    int last = 0;
};
LineRange SelectedLines(const QsciScintilla* editor);

// Comments the selected lines out with "//", or back in when all of them
// are commented; one undo step. The lines stay selected.
void ToggleComment(QsciScintilla* editor);

// Moves the selected lines right (or left) by one indentation step of four
// blanks; one undo step.
void IndentLines(QsciScintilla* editor, bool right);

// Puts the caret at the start of line `line` (from 1; out of range goes to
// the first or last line) and scrolls it into view.
void GoToLine(QsciScintilla* editor, int line);
