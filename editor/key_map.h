// The editor's own key map, where the window's commands take keys from it.
#pragma once

#include <QKeySequence>
#include <QList>

class QsciScintilla;

// Every key the editor binds to one of its own commands (main and alternate
// keys), as Qt key combinations.
QList<QKeyCombination> EditorBoundKeys(const QsciScintilla* editor);

// Takes `keys` out of the editor's key map: a command of the window that
// uses one of them gets the key instead of the editor's own command.
void ReleaseEditorKeys(QsciScintilla* editor, const QList<QKeySequence>& keys);
