// Finding one's way from inside the program: the installed examples in the
// File menu, and the drawing reference.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>

#include "app/examples.h"
#include "editor/completion_source.h"
#include "ui/frm_main.h"
#include "ui/recovery_keeper.h"
#include "ui/reference_window.h"
#include "ui/window_command.h"

using namespace velinto;

namespace {

// The word at the caret, or just before it ("circle|(" gives "circle").
QString WordAtCaret(const QsciScintilla* editor) {
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    return editor->wordAtLineIndex(line, index);
}

}  // namespace

void TFrmMain::FillExamplesMenu() {
    FillScriptMenu(FileExamples1, FPaths.FAppDir + "examples/", "FileExample",
                   [this](const std::string& path) { FileExample1Execute(path); });
}

void TFrmMain::FillScriptMenu(QMenu* menu, const std::string& dir, const char* itemName,
                              std::function<void(const std::string&)> open) {
    int number = 0;
    for (const Example& example : ListExamples(dir)) {
        const std::string path = example.path;
        menu->addAction(MakeCommand(this, QStringLiteral("%1%2").arg(QLatin1String(itemName)).arg(++number),
                                    QString::fromUtf8(example.title), [open, path] { open(path); }));
    }
    menu->menuAction()->setEnabled(number > 0);
}

void TFrmMain::FileExample1Execute(const std::string& path) {
    ConfirmSave();
    // Its text as a new document: the installed file is never written.
    LoadScript(path, true);
    SetFileName({});
    FRecovery->KeepNow();
}

void TFrmMain::HelpReference1Execute() {
    if (!FReference) FReference = new TReferenceWindow(FPaths.FAppDir + "docs/drawing.md", this);
    // With the completion list open, the word chosen in it.
    const QString chosen = FCompletion->ChosenWord();
    FReference->ShowFunction(chosen.isEmpty() ? WordAtCaret(SynEditor) : chosen);
}
