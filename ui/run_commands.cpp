// Run and Stop: the window's side of a run. The run itself (the temporary
// script, the interpreter, what it left) is a ScriptRun; here the window
// switches its modes, shows the hourglass and then the outcome.
#include <Qsci/qsciscintilla.h>
#include <signal.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStackedWidget>
#include <optional>

#include "app/instance_folder.h"
#include "editor/editor_buffer.h"
#include "editor/script_marks.h"
#include "run/report_box.h"
#include "run/script_run.h"
#include "ui/error_box.h"
#include "ui/frm_main.h"
#include "ui/output_pane.h"
#include "ui/picture_probe.h"
#include "ui/recovery_keeper.h"
#include "ui/result_page.h"
#include "ui/run_aside.h"
#include "ui/target_loader.h"

using namespace velinto;

namespace {

// Keeps the hourglass for as long as it lives, and always takes it back.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    void Restore() {
        if (active_) QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_ = true;
};

// The lines of the learner's script that the report names, with their texts.
std::vector<TScriptMarks::TLineMark> LineMarks(const std::vector<ErrorEntry>& entries) {
    std::vector<TScriptMarks::TLineMark> marks;
    for (const ScriptLine& line : ScriptLines(entries))
        marks.push_back({line.line, QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()))});
    return marks;
}

}  // namespace

void TFrmMain::RunRun1Execute() {
    FRecovery->KeepQuickly();  // a script that hangs the machine is not lost
    FRunning = true;
    const unsigned runNumber = ++FRunNumber;
    // A run stopped a moment ago may still wait for its interpreter to be
    // killed (its wait resumes only after this run): kill it now.
    if (FActiveChild > 0) ::kill(-FActiveChild, SIGKILL);
    ApplyMode(Mode::Running);
    FScriptMarks->Clear();
    WaitCursor cursor;
    FTargetLoader->Get(TargetPathOfRun());  // decoded while the script runs

    RunFiles files = FDocument.FFileName.empty()
                         ? RunFiles::InTemporaryDirectory(FPaths)
                         : RunFiles::InDirectory(FPaths, FDocument.FFileDir, FDocument.FFileDirFwd);
    std::string script = ScriptBytesOf(EditorBuffer(SynEditor), FLineBreak);
    std::optional<ScriptRun> run;
    try {
        FTmpFolder->Prepare();  // made again when it vanished, repaired when a script locked it
        files.tmpFolder = FTmpFolder->Held();
        // The picture's later questions run the same text with the same seed.
        run.emplace(files, FPictureProbe->StartRun(files, script, FDocument.FFileName));
        run->WriteScript(script, FDocument.FFileName);
    } catch (...) {
        cursor.Restore();
        Execute(RunStop1);
        throw;
    }
    RunAndWait(*run);
    cursor.Restore();
    if (!run->LeftScript().empty()) ShowErrorBox(this, run->LeftScript());

    if (FRunning && runNumber == FRunNumber) ResultStage(*run);
}

int TFrmMain::RunAndWait(const ScriptRun& run) {
    const unsigned runNumber = FRunNumber;
    SupervisorHooks hooks;
    hooks.pumpMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // A run counts as stopped once Stop has run, also when another run began since.
    hooks.running = [this, runNumber] { return FRunning && runNumber == FRunNumber; };
    const pid_t outer = FActiveChild;
    hooks.started = [this](pid_t child) { FActiveChild = child; };
    const int result = run.Supervise(hooks, [this] { return FDocument.FFileName; });
    FActiveChild = outer;
    return result;
}

void TFrmMain::ResultStage(const ScriptRun& run) {
    const unsigned runNumber = FRunNumber;
    // Read and decoded off the window's thread: a picture may take a second.
    RunOutcome outcome = RunAside([&run] { return run.Collect(); });
    if (!FRunning || runNumber != FRunNumber) return;  // stopped meanwhile
    switch (outcome.kind) {
        case RunOutcome::Kind::Picture: {
            // Decoded while the script ran, or now, with the window's events going on.
            const QImage target = FTargetLoader->Wait(TargetPathOfRun());
            if (!FRunning || runNumber != FRunNumber) return;  // stopped meanwhile
            TabResult->ShowPicture(std::move(outcome.picture));
            TabResult->ShowTarget(target);
            FPictureProbe->RunShown();
            MemOutput->ShowOutput(outcome.output);
            PgcMain->setCurrentIndex(1);
            return;
        }
        case RunOutcome::Kind::Report:
            ShowReportBox(this, outcome.report);
            Execute(RunStop1);
            FScriptMarks->Mark(LineMarks(outcome.report.entries));  // back in the editor: where to look, and why
            return;
        case RunOutcome::Kind::Error:
            ShowErrorBox(this, outcome.message);  // the error log or the picture could not be read
            Execute(RunStop1);
            return;
    }
}

void TFrmMain::RunStop1Execute() {
    if (const auto tmp = FTmpFolder ? FTmpFolder->Held() : nullptr) ScriptRun::DeleteResultFiles(*tmp);
    ApplyMode(Mode::Editing);
    PgcMain->setCurrentIndex(0);
    // The line that the picture's last answer named is where the caret waits.
    if (const int line = FPictureProbe->Leave(); line > 0) SynEditor->setCursorPosition(line - 1, 0);
    SynEditor->setFocus();
    FRunning = false;
}
