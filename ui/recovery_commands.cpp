// The recovery copy of the document: what it keeps, and the question at start
// that brings back the unsaved changes of an instance that ended without
// saving them.
#include <Qsci/qsciscintilla.h>

#include <QMessageBox>

#include "app/recovery_store.h"
#include "app/visible_name.h"
#include "editor/editor_buffer.h"
#include "ui/action_guard.h"
#include "ui/frm_main.h"
#include "ui/recovery_keeper.h"

using namespace velinto;

std::optional<RecoveryCopy> TFrmMain::RecoveryCopyNow() const {
    const std::string buffer = EditorBuffer(SynEditor);
    if (EditorTextOf(buffer) == FSavedText) return std::nullopt;
    // The bytes that Save would write, so that their breaks keep the document's style.
    return RecoveryCopy{FDocument.FFileName, ScriptBytesOf(buffer, FLineBreak)};
}

void TFrmMain::RestoreCopy(const RecoveryCopy& copy) {
    FLineBreak = ParseScript(copy.text).style;
    SetEditorBuffer(SynEditor, ScriptBytesOf(copy.text, LineBreak::Lf));  // the editor's own breaks
    PlaceCaret(SynEditor, kStartCaretIndex);
    // No New, Open or Save took this text: it counts as modified until saved.
    FSavedText.clear();
    SetFileName(copy.fileName);
}

void TFrmMain::OfferRecovery() {
    Guarded(
        this,
        [&] {
            const std::optional<RecoveryCopy> copy = FRecovery->ClaimOrphan();
            if (!copy) return;
            const QString name =
                copy->fileName.empty() ? tr("untitled") : QString::fromLocal8Bit(VisibleName(copy->fileName));
            QMessageBox box(QMessageBox::Question, tr("Confirm"),
                            tr("Ada program yang belum disimpan: %1. Pulihkan?").arg(name),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setTextFormat(Qt::PlainText);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            const int answer = box.exec();
            if (FEnding) return;  // the session ended the question: the copy stays for the next start
            if (answer == QMessageBox::Yes) {
                RestoreCopy(*copy);
                FRecovery->KeepNow();  // this instance's own copy first, then the old one goes
            }
            FRecovery->DropClaimedOrphan();
        },
        "Restore");
}
