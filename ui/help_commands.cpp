// Finding one's way from inside the program: the installed examples in the
// File menu, and the drawing reference.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>

#include "app/examples.h"
#include "editor/completion_source.h"
#include "ui/action_guard.h"
#include "ui/frm_main.h"
#include "ui/recovery_keeper.h"
#include "ui/reference_window.h"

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
        QAction* item = menu->addAction(QString::fromUtf8(example.title));
        item->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(itemName)).arg(++number));
        const std::string path = example.path;
        FHandlers[item] = [open, path] { open(path); };
        const QString context = menu->title().remove('&');
        connect(item, &QAction::triggered, this, [this, item, context] {
            Guarded(
                this, [&] { FHandlers[item](); }, context.toStdString());
        });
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
