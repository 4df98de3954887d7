// The document commands of the main window: New, Open, Save, Save As, the
// question about unsaved changes and the document's name.
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QMessageBox>

#include "app/file_io.h"
#include "editor/editor_buffer.h"
#include "ui/action_guard.h"
#include "ui/file_dialog.h"
#include "ui/frm_main.h"
#include "ui/live_mode.h"
#include "ui/recovery_keeper.h"
#include "ui/screen_centre.h"

using namespace velinto;

namespace {

// The file dialogs' filter, in the form "label|patterns|label|patterns".
const char* const kFilter = "PHP files (*.php)|*.php|All files|*.*";

QStringList NameFilters() {
    const QStringList parts = QString::fromUtf8(kFilter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        if (patterns == "*.*") patterns = "*";  // every name, also those without a dot
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

}  // namespace

void TFrmMain::SetFileName(const std::string& name) {
    if (FDocument.SetFileName(name)) setWindowTitle(QString::fromLocal8Bit(FDocument.Caption()));
}

void TFrmMain::ConfirmSave() {
    if (editorText() == FSavedText) return;
    ScreenCentredMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Program telah diubah. Simpan?"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            Execute(FileSave1);
            if (editorText() != FSavedText) throw EAbort();
            return;
        case QMessageBox::No:
            return;
        default:
            throw EAbort();
    }
}

void TFrmMain::FileNew1Execute() {
    ConfirmSave();
    FLive->HideFailedRun();
    FTarget.Forget();
    SetEditorBuffer(SynEditor, kNewDocumentText);
    PlaceCaret(SynEditor, kStartCaretIndex);
    FSavedText = editorText();
    SetFileName({});
    FRecovery->KeepNow();
}

std::string TFrmMain::FileOpen1BeforeExecute() {
    ConfirmSave();
    return FDocument.FFileName;  // a Save As inside ConfirmSave may just have set it
}

void TFrmMain::FileOpen1Accept(const std::string& fileName) {
    SetFileName(fileName);
    LoadScript(fileName);
    FRecovery->KeepNow();
}

void TFrmMain::LoadScript(const std::string& fileName) {
    const ScriptText script = ParseScript(ReadFileBytes(fileName));
    FTarget.Forget();  // an exercise keeps its target from here on
    FLive->HideFailedRun();
    SetEditorBuffer(SynEditor, SerializeScript(script.lines, LineBreak::Lf));  // the editor's own breaks
    FLineBreak = script.style;
    PlaceCaret(SynEditor, kStartCaretIndex);
    FSavedText = EditorText(script.lines);
}

void TFrmMain::OpenAtStart(const std::string& fileName) {
    Guarded(
        this,
        [&] {
            FileOpen1BeforeExecute();
            try {
                FileOpen1Accept(fileName);
            } catch (...) {
                SetFileName({});
                throw;
            }
        },
        "Open");
}

void TFrmMain::FileSave1Execute() {
    if (FDocument.FFileName.empty()) {
        Execute(FileSaveAs1);
        return;
    }
    const std::string buffer = EditorBuffer(SynEditor);
    WriteFileAtomic(FDocument.FFileName, ScriptBytesOf(buffer, FLineBreak));
    FSavedText = EditorTextOf(buffer);
    FRecovery->KeepNow();
}

std::string TFrmMain::FileSaveAs1BeforeExecute() {
    return FDocument.FFileName;
}

void TFrmMain::FileSaveAs1Accept(const std::string& fileName) {
    SetFileName(fileName);
    Execute(FileSave1);
}

std::string TFrmMain::AskFileName(bool save, const std::string& prefill) {
    TFileDialog dialog(this, save ? tr("Save") : tr("Open"));
    dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // no demand that the file exists
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(NameFilters());
    dialog.setDefaultSuffix(QStringLiteral("php"));
    if (!prefill.empty()) dialog.selectFile(QFile::decodeName(prefill.c_str()));
    if (dialog.exec() != QDialog::Accepted) return {};
    return QFile::encodeName(dialog.chosenFile()).toStdString();
}
