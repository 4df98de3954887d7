// The script editor's look and behaviour, and its keyboard font zoom.
#pragma once

#include <QFont>
#include <Qt>

#include "editor/zoom.h"

class QsciScintilla;

// The text font: Liberation Mono, or the system's fixed-pitch font where it
// is missing.
QFont TextFont(int points);

// Applies every setting of the script editor to `editor`: font and colours,
// the line-number gutter, the margin line at column 80, the yellow current
// line, the PHP-in-HTML highlighter, scrolling limits, and the editing
// behaviour (auto-indent, a step more after "{" and a step back with "}", caret beyond the line end, Backspace back to
// an earlier indentation, two-step End, Tab moving the focus). Call once, on an empty editor or one holding text; the
// text is not touched.
void ConfigureEditor(QsciScintilla* editor);

// Font zoom for a key released in the editor: `key` is the Qt key code of
// the released key, `modifiers` the modifiers down at that moment (with
// Qt::KeypadModifier for keypad keys). Ctrl+Shift with the main keyboard's
// =/+ key grows the font by a point, Ctrl with its -/_ key shrinks it to no
// less than 10 points; then the gutter numbers take the text's size.
void ZoomOnKeyUp(QsciScintilla* editor, int key, Qt::KeyboardModifiers modifiers);

// A zoom step of the View menu: In and Out as the keys above, Normal back to
// the sizes the editor starts with (the gutter's too).
void ZoomEditor(QsciScintilla* editor, velinto::ZoomStep step);

// The point size of the editor's text.
int EditorFontPointSize(QsciScintilla* editor);
