// Run and Stop: the window's side of a run. The run itself (the temporary
// script, the interpreter, what it left) is a ScriptRun; here the window
// switches its modes, waits for the run's turn in its folder, shows the
// hourglass and then the outcome.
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
#include "run/code_cache.h"
#include "run/report_box.h"
#include "run/run_folder_lock.h"
#include "run/run_leftovers.h"
#include "run/script_run.h"
#include "ui/action_guard.h"
#include "ui/error_box.h"
#include "ui/frm_main.h"
#include "ui/live_mode.h"
#include "ui/output_pane.h"
#include "ui/picture_probe.h"
#include "ui/recovery_keeper.h"
#include "ui/result_page.h"
#include "ui/run_aside.h"
#include "ui/run_turn.h"
#include "ui/running_note.h"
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
std::vector<TScriptMarks::LineMark> LineMarks(const std::vector<ErrorEntry>& entries) {
    std::vector<TScriptMarks::LineMark> marks;
    for (const ScriptLine& line : ScriptLines(entries))
        marks.push_back({line.line, QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()))});
    return marks;
}

}  // namespace

void TFrmMain::RunRun1Execute() {
    FRecovery->KeepQuickly();  // a script that hangs the machine is not lost
    FLive->HideFailedRun();
    FRunning = true;
    const unsigned runNumber = ++FRunNumber;
    // A run stopped a moment ago may still wait for its interpreter to be
    // killed (its wait resumes only after this run): kill it now.
    if (FActiveChild > 0) ::kill(-FActiveChild, SIGKILL);
    ApplyMode(Mode::Running);
    FScriptMarks->Clear();
    FTargetLoader->Get(TargetPathOfRun());  // decoded while the script runs

    RunFiles files = FDocument.FFileName.empty()
                         ? RunFiles::InTemporaryDirectory(FPaths)
                         : RunFiles::InDirectory(FPaths, FDocument.FFileDir, FDocument.FFileDirFwd);
    std::string script = ScriptBytesOf(EditorBuffer(SynEditor), FLineBreak);
    std::unique_ptr<RunFolderLock> lock;
    try {
        FTmpFolder->Prepare();  // made again when it vanished, repaired when a script locked it
        files.tmpFolder = FTmpFolder->Held();
        files.runFolder = ScriptRun::HoldRunDir(files);
        lock = std::make_unique<RunFolderLock>(files.runFolder);
    } catch (...) {
        Execute(RunStop1);
        throw;
    }
    // Runs in one folder take turns: one of another window's there first ends.
    if (lock->TryTake()) return RunInTurn(runNumber, files, script, FDocument.FFileName, std::move(lock));
    FRunTurn->Wait(
        std::move(lock), [this, runNumber] { return FRunning && runNumber == FRunNumber; },
        [this, runNumber, files = std::move(files), script = std::move(script),
         document = FDocument.FFileName](std::unique_ptr<RunFolderLock> turn) mutable {
            Guarded(
                this, [&] { RunInTurn(runNumber, files, script, document, std::move(turn)); },
                RunRun1->iconText().toStdString());
        });
}

void TFrmMain::RunInTurn(unsigned runNumber, const RunFiles& files, const std::string& script,
                         const std::string& documentPath, std::unique_ptr<RunFolderLock> turn) {
    WaitCursor cursor;
    std::optional<ScriptRun> run;
    std::optional<CodeCacheFolder> cache;
    try {
        // The picture's later questions run the same text with the same seed.
        std::vector<std::string> environment = FPictureProbe->StartRun(files, script, TargetPathOfRun());
        // The runtime compiled by this instance's earlier runs; none when its folder cannot be made.
        cache.emplace(FTmpFolder->Subfolder(kCodeCacheFolder));
        for (std::string& variable : cache->Variables()) environment.push_back(std::move(variable));
        run.emplace(files, std::move(environment), &FLeftovers);
        run->WriteScript(script, documentPath);
    } catch (const ELearnersFile& e) {
        cursor.Restore();
        Execute(RunStop1);
        throw EFileError(tr("The file \"%1\" beside the script is not one a run left: a run writes a file of its own "
                            "under that name and would overwrite it. Rename that file, then run the script again")
                             .arg(QString::fromStdString(e.path))
                             .toStdString());
    } catch (...) {
        cursor.Restore();
        Execute(RunStop1);
        throw;
    }
    RunAndWait(*run, cache->Descriptor());
    FRunningNote->Stop();
    // What the run left is read while the folder is still this run's; the
    // next run there may start while this one's outcome is shown.
    std::optional<RunOutcome> outcome;
    if (FRunning && runNumber == FRunNumber) outcome = RunAside([&run] { return run->Collect(); });
    turn.reset();
    cursor.Restore();
    if (!run->LeftScript().empty()) ShowErrorBox(this, run->LeftScript());

    if (outcome && FRunning && runNumber == FRunNumber) ResultStage(std::move(*outcome));
}

int TFrmMain::RunAndWait(const ScriptRun& run, int codeCacheFd) {
    const unsigned runNumber = FRunNumber;
    SupervisorHooks hooks;
    if (codeCacheFd >= 0) {
        hooks.keptFd = codeCacheFd;
        hooks.keptAs = kCodeCacheFd;
    }
    hooks.pumpMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // A run counts as stopped once Stop has run, also when another run began since.
    hooks.running = [this, runNumber] { return FRunning && runNumber == FRunNumber; };
    const pid_t outer = FActiveChild;
    hooks.started = [this](pid_t child) { FActiveChild = child; };
    const int result = run.Supervise(hooks, [this] { return FDocument.FFileName; });
    FActiveChild = outer;
    return result;
}

void TFrmMain::ResultStage(RunOutcome outcome) {
    const unsigned runNumber = FRunNumber;
    switch (outcome.kind) {
        case RunOutcome::Kind::Picture: {
            // Decoded while the script ran, or now, with the window's events going on.
            const QImage target = FTargetLoader->Wait(TargetPathOfRun());
            if (!FRunning || runNumber != FRunNumber) return;  // stopped meanwhile
            TabResult->ShowRunPicture(std::move(outcome.picture));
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
            FLive->ShowFailedRun(ImageOf(std::move(outcome.picture)), outcome.output);  // how far it got
            return;
        case RunOutcome::Kind::Error:
            ShowErrorBox(this, outcome.message);  // the error log or the picture could not be read
            Execute(RunStop1);
            return;
        case RunOutcome::Kind::Nothing:  // not left by F9's run, which always tells what it found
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
