/*
 * Reads and edits the editor's standard command set: one function gathers every bound main and
 * alternate key, the other clears each binding equal to a given single-chord shortcut.
 */
#include "editor/key_map.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

QList<QKeyCombination> EditorBoundKeys(const QsciScintilla* editor) {
    QList<QKeyCombination> keys;
    // standardCommands() is not const, hence the cast; a key of 0 means no binding and is skipped.
    for (const QsciCommand* command : const_cast<QsciScintilla*>(editor)->standardCommands()->commands())
        for (int key : {command->key(), command->alternateKey()})
            if (key != 0) keys << QKeyCombination::fromCombined(key);
    return keys;
}

void ReleaseEditorKeys(QsciScintilla* editor, const QList<QKeySequence>& keys) {
    for (const QKeySequence& sequence : keys) {
        // A command key holds one combined key and modifier value, so only one-chord sequences can
        // match it.
        if (sequence.count() != 1) continue;
        const int key = sequence[0].toCombined();
        for (QsciCommand* command : editor->standardCommands()->commands()) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    }
}
