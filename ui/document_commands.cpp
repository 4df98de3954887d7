// The document commands of the main window: New, Open, Save, Save As, the
// question about unsaved changes and the document's name.
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <filesystem>

#include "app/file_io.h"
#include "app/save_place.h"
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
const char* const kFilter = QT_TRANSLATE_NOOP("TFrmMain", "PHP files (*.php)|*.php|All files|*.*");

// Where the dialogs open before a folder was chosen in them: the user's
// documents folder, else the home folder.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may give an empty string or a folder that is not there; in either case the
    // home folder is used.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QStringList NameFilters() {
    const QStringList parts = QCoreApplication::translate("TFrmMain", kFilter).split('|');
    QStringList filters;
    // The parts are read in pairs of label and patterns, and a trailing odd part is dropped. With
    // the untranslated text the result is "PHP files (*.php) (*.php)" and "All files (*)"; the
    // dialog's HideNameFilterDetails option hides the details from the user.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // QFileDialog separates patterns with spaces where the filter text uses semicolons.
        patterns.replace(';', ' ');
        if (patterns == "*.*") patterns = "*";  // every name, also those without a dot
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

}  // namespace

void TFrmMain::SetFileName(const std::string& name) {
    // The window is retitled only when FDocument.SetFileName returns true.
    if (FDocument.SetFileName(name)) setWindowTitle(QString::fromLocal8Bit(FDocument.Caption()));
}

void TFrmMain::ConfirmSave() {
    // The text is compared with the text last saved, so undoing back to that state asks nothing.
    if (editorText() == FSavedText) return;
    TScreenCentredBox box(QMessageBox::Question, tr("Confirm"), tr("Program telah diubah. Simpan?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            // The save may end without writing, for example when Save As is cancelled or refused.
            // The text is therefore compared again, and an unsaved document aborts the caller just
            // as Cancel does.
            Execute(FileSave1);
            if (editorText() != FSavedText) throw EAbort();
            return;
        case QMessageBox::No:
            return;
        default:
            // Cancel, Esc or closing the box ends the calling command through EAbort, which
            // Guarded swallows without a message.
            throw EAbort();
    }
}

void TFrmMain::FileNew1Execute() {
    // Runs first, so an EAbort leaves the document, the target and the name untouched.
    ConfirmSave();
    FLive->HideFailedRun();
    FTarget.Forget();
    SetEditorBuffer(SynEditor, kNewDocumentText);
    PlaceCaret(SynEditor, kStartCaretIndex);
    // The fresh text counts as saved, so ConfirmSave asks nothing until it is edited.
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
    // The name is set before loading, and OpenAtStart clears it again if the load throws.
    LoadScript(fileName);
    FindExerciseOfOpened(fileName);
    FRecovery->KeepNow();
}

void TFrmMain::LoadScript(const std::string& fileName, bool example) {
    // The file is read and parsed before any state changes, so a read or parse that throws leaves
    // the editor and the target as they were.
    const std::string bytes = ReadFileBytes(fileName);
    const ScriptText script = example ? ParseExampleScript(bytes) : ParseScript(bytes);
    FTarget.Forget();  // an exercise keeps its target from here on
    FLive->HideFailedRun();
    SetEditorBuffer(SynEditor, SerializeScript(script.lines, LineBreak::Lf));  // the editor's own breaks
    // The file's own line-break style is kept here, while the editor holds LF breaks.
    // FileSave1Execute writes that style back through ScriptBytesOf.
    FLineBreak = script.style;
    PlaceCaret(SynEditor, kStartCaretIndex);
    // ConfirmSave compares this with editorText(), so an untouched script counts as unchanged.
    FSavedText = EditorText(script.lines);
}

void TFrmMain::OpenAtStart(const std::string& fileName) {
    Guarded(
        this,
        [&] {
            // An EAbort thrown from ConfirmSave reaches Guarded before anything is opened.
            FileOpen1BeforeExecute();
            try {
                FileOpen1Accept(fileName);
            } catch (...) {
                // FileOpen1Accept has already named the document, so a failed load clears the name
                // and rethrows for Guarded to show.
                SetFileName({});
                throw;
            }
        },
        "Open");
}

void TFrmMain::FileSave1Execute() {
    if (FDocument.FFileName.empty()) {
        // Save As names the document and then runs FileSave1 again, which now takes the path
        // below.
        Execute(FileSaveAs1);
        return;
    }
    // A script opened from the installation's own folders is saved elsewhere.
    if (const QString refusal = SaveRefusal(FDocument.FFileName); !refusal.isEmpty()) {
        ShowSaveRefusal(refusal);
        Execute(FileSaveAs1);
        return;
    }
    const std::string buffer = EditorBuffer(SynEditor);
    // FSavedText is updated only after the write returns, so a write that throws leaves the
    // document counted as unsaved.
    WriteFileAtomic(FDocument.FFileName, ScriptBytesOf(buffer, FLineBreak));
    FSavedText = EditorTextOf(buffer);
    FRecovery->KeepNow();
}

std::string TFrmMain::FileSaveAs1BeforeExecute() {
    return FDocument.FFileName;
}

void TFrmMain::FileSaveAs1Accept(const std::string& fileName) {
    // Runs before SetFileName because the target is looked up under the old name.
    KeepExerciseThroughSaveAs();
    SetFileName(fileName);
    Execute(FileSave1);
}

QString TFrmMain::SaveRefusal(const std::string& fileName) const {
    // Only SavePlace::Free yields an empty refusal, and callers take an empty refusal as
    // permission to write there.
    const SavePlace place = SavePlaceOf(fileName, FPaths.FAppDir);
    const QString folder = QFile::decodeName(SavePlaceFolder(place, FPaths.FAppDir).c_str());
    switch (place) {
        case SavePlace::Temporary:
            return tr("\"%1\" is Velinto's temporary folder, which is emptied when Velinto closes: choose another "
                      "folder.")
                .arg(folder);
        case SavePlace::Examples:
            return tr("\"%1\" holds the examples installed with Velinto, which an update replaces: choose another "
                      "folder.")
                .arg(folder);
        case SavePlace::Exercises:
            return tr("\"%1\" holds the exercises installed with Velinto, which an update replaces: choose another "
                      "folder.")
                .arg(folder);
        case SavePlace::Free:
            break;
    }
    return {};
}

void TFrmMain::ShowSaveRefusal(const QString& refusal) {
    TScreenCentredBox box(QMessageBox::Warning, tr("Save"), refusal, QMessageBox::Ok, this);
    box.exec();
}

std::string TFrmMain::AskFileName(bool save, const std::string& prefill) {
    std::string name = prefill;
    // Not offered again where it may not stay: only its name, in the usual folder.
    if (save && !name.empty() && !SaveRefusal(name).isEmpty()) name = std::filesystem::path(name).filename().string();
    for (;;) {
        TFileDialog dialog(this, save ? tr("Save") : tr("Open"));
        dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);  // no demand that the file exists
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(NameFilters());
        dialog.setDefaultSuffix(QStringLiteral("php"));
        // FDialogDir holds the folder of the last accepted choice and is shared by Open and Save.
        dialog.setDirectory(FDialogDir.empty() ? DocumentsFolder() : QFile::decodeName(FDialogDir.c_str()));
        if (!name.empty()) dialog.selectFile(QFile::decodeName(name.c_str()));
        // An empty string tells the caller the dialog was cancelled.
        if (dialog.exec() != QDialog::Accepted) return {};
        const std::string chosen = QFile::encodeName(dialog.chosenFile()).toStdString();
        const QString refusal = save ? SaveRefusal(chosen) : QString();
        if (refusal.isEmpty()) {
            FDialogDir = std::filesystem::path(chosen).parent_path().string();
            return chosen;
        }
        // A refused choice shows its reason and reopens the dialog with the same file name, so the
        // user only picks another folder. FDialogDir is left unchanged.
        ShowSaveRefusal(refusal);
        name = std::filesystem::path(chosen).filename().string();
    }
}
