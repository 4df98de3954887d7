// The document commands of the main window: New, Open, Save, Save As, the
// question about unsaved changes and the document's name.
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "editor/caret_index.h"
#include "ui/action_guard.h"
#include "ui/frm_main.h"

using namespace velinto;

namespace {

// With each line break counted as two characters, kCaretIndex 7 lands past "<?php" (5) and its
// break (2): column 0 of the empty middle line.
const char* const kTemplate = "<?php\n\n?>";
constexpr size_t kCaretIndex = 7;

// The file dialogs' filter, in the form "label|patterns|label|patterns".
const char* const kFilter = "PHP files (*.php)|*.php|All files|*.*";

// Turns kFilter's label and pattern pairs into Qt filters. For example, "All files" with "*.*"
// becomes "All files (*)". Each ";" becomes the space Qt separates patterns with, and a trailing
// label without patterns is dropped.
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
    // The title changes only when DocumentFile reports a new name, which an empty name always is.
    if (FDocument.SetFileName(name)) setWindowTitle(QString::fromLocal8Bit(FDocument.Caption()));
}

// Throws EAbort to stop the caller's command when the user cancels, or when a chosen save leaves
// the text unsaved, such as after a cancelled Save As dialog. It returns quietly when nothing
// changed or No is chosen.
void TFrmMain::ConfirmSave() {
    if (editorText() == FSavedText) return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Program telah diubah. Simpan?"),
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

// ConfirmSave comes first so an abort leaves the current document untouched; the saved text is
// taken after loading the template, so a new document counts as unchanged.
void TFrmMain::FileNew1Execute() {
    ConfirmSave();
    SetEditorBuffer(kTemplate);
    PlaceCaret(kCaretIndex);
    FSavedText = editorText();
    SetFileName({});
}

std::string TFrmMain::FileOpen1BeforeExecute() {
    ConfirmSave();
    return FDocument.FFileName;  // a Save As inside ConfirmSave may just have set it
}

void TFrmMain::FileOpen1Accept(const std::string& fileName) {
    // The name is set before reading, so OpenAtStart puts it back to untitled if reading throws.
    SetFileName(fileName);
    const ScriptText script = ParseScript(ReadFileBytes(fileName));
    SetEditorBuffer(SerializeScript(script.lines, LineBreak::Lf));  // the editor's own breaks
    // The file's own break style is kept for saving, while the editor works with LF.
    FLineBreak = script.style;
    PlaceCaret(kCaretIndex);
    // Taken from the parsed lines; this is the text ConfirmSave later compares against.
    FSavedText = EditorText(script.lines);
}

void TFrmMain::OpenAtStart(const std::string& fileName) {
    Guarded(this, [&] {
        FileOpen1BeforeExecute();
        try {
            FileOpen1Accept(fileName);
        } catch (...) {
            SetFileName({});
            throw;
        }
    });
}

void TFrmMain::FileSave1Execute() {
    if (FDocument.FFileName.empty()) {
        Execute(FileSaveAs1);
        return;
    }
    // One snapshot feeds both the written bytes and FSavedText. FSavedText changes only after the
    // write returns, so a failed write leaves the document marked changed.
    const std::string buffer = EditorBuffer();
    WriteFileAtomic(FDocument.FFileName, ScriptBytesOf(buffer, FLineBreak));
    FSavedText = EditorTextOf(buffer);
}

std::string TFrmMain::FileSaveAs1BeforeExecute() {
    return FDocument.FFileName;
}

void TFrmMain::FileSaveAs1Accept(const std::string& fileName) {
    // Named first, so FileSave1 finds a name and writes instead of asking again.
    SetFileName(fileName);
    Execute(FileSave1);
}

// Returns an empty string when the dialog is cancelled or nothing is selected; names pass through
// QFile's local file name encoding both ways.
std::string TFrmMain::AskFileName(bool save, const std::string& prefill) {
    QFileDialog dialog(this, save ? QStringLiteral("Save") : QStringLiteral("Open"));
    dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // no demand that the file exists
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(NameFilters());
    dialog.setDefaultSuffix(QStringLiteral("php"));
    if (!prefill.empty()) dialog.selectFile(QFile::decodeName(prefill.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

void TFrmMain::PlaceCaret(size_t index) {
    auto send = [this](unsigned int message, unsigned long w = 0) {
        return static_cast<size_t>(SynEditor->SendScintilla(message, w));
    };
    // An empty buffer counts as zero lines, since Scintilla reports one line even then.
    const size_t lineCount = send(QsciScintilla::SCI_GETLENGTH) == 0 ? 0 : send(QsciScintilla::SCI_GETLINECOUNT);
    auto lineLength = [&](size_t line) {
        return send(QsciScintilla::SCI_GETLINEENDPOSITION, line) - send(QsciScintilla::SCI_POSITIONFROMLINE, line);
    };
    const CaretPos caret = CaretAtIndex(lineCount, lineLength, index);
    const size_t length = lineCount ? lineLength(caret.line) : 0;
    const size_t position = send(QsciScintilla::SCI_POSITIONFROMLINE, caret.line) + std::min(caret.column, length);
    // A column past the line's end becomes virtual space. For example, line length 3 and column 5
    // give position line start + 3 with 2 columns of virtual space, set on caret and anchor alike
    // so the selection stays empty.
    const size_t virtualSpace = caret.column > length ? caret.column - length : 0;
    SynEditor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
    SynEditor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, static_cast<long>(virtualSpace));
    SynEditor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, static_cast<long>(virtualSpace));
    SynEditor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}
