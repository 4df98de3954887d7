// Run: the editor's text goes to a temporary script in the run directory,
// which the interpreter runs between the drawing runtime's prefix and suffix.
#include <Qsci/qsciscintilla.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/safe_file.h"
#include "run/bootstrap.h"
#include "run/supervisor.h"
#include "ui/frm_main.h"

using namespace velinto;

namespace {

const char* const kTempScript = "__temp__.php";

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

}  // namespace

void TFrmMain::RunRun1Execute() {
    FRunning = true;
    const unsigned run = ++FRunNumber;
    // A run stopped a moment ago may still wait for its interpreter to be
    // killed (its wait resumes only after this run): kill it now.
    if (FActiveChild > 0) ::kill(-FActiveChild, SIGKILL);
    ApplyMode(Mode::Running);
    WaitCursor cursor;

    const bool untitled = FDocument.FFileName.empty();
    const std::string runDir = untitled ? FPaths.FTmpDir : FDocument.FFileDir;
    const std::string runDirFwd = untitled ? FPaths.FTmpDirFwd : FDocument.FFileDirFwd;
    const std::string tempScript = runDir + kTempScript;
    // A picture left by an earlier run (one stopped while its interpreter was
    // still writing) must never pass for this run's.
    RemoveFromOwnDirectory(FPaths.FTmpDir, "temp.png");

    try {
        // A temporary directory that is a link or not the user's own is not
        // used: the run would write, read and delete through it.
        const OwnDirectory tmp = PrepareOwnDirectory(FPaths.FTmpDir);
        if (tmp.exists && !tmp.own) throw EFileError(CannotCreateMessage(FPaths.FTmpDir, tmp.reason));
        if (tmp.own) FTmpDirOwn = true;
        // Writing and then deleting the temporary script would destroy a
        // document that is itself saved under that name.
        if (FDocument.FFileName == tempScript)
            throw EFileError("This script cannot run while it is saved as \"" + tempScript +
                             "\": that name is reserved for the copy that runs. Save it under another name first");
        WriteFreshFile(tempScript, ScriptBytesOf(EditorBuffer(), FLineBreak));
    } catch (...) {
        cursor.Restore();
        Execute(RunStop1);
        throw;
    }

    // The document may have been saved under the temporary script's name
    // while the interpreter ran: then the file is the user's and stays.
    auto deleteTempScript = [&] {
        if (FDocument.FFileName != tempScript) ::unlink(tempScript.c_str());
    };
    try {
        const std::string bootstrap = BuildBootstrap(runDirFwd, FPaths.FPhpDirFwd, FPaths.FTmpDirFwd);
        RunAndWait(InterpreterArguments(FPaths.FPhpDir, bootstrap));
    } catch (...) {
        deleteTempScript();
        throw;
    }
    deleteTempScript();
    cursor.Restore();

    if (FRunning && run == FRunNumber) ResultStage(runDir);
}

int TFrmMain::RunAndWait(const std::vector<std::string>& arguments) {
    const unsigned run = FRunNumber;
    SupervisorHooks hooks;
    hooks.pumpMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // A run counts as stopped once Stop has run, also when another run began since.
    hooks.running = [this, run] { return FRunning && run == FRunNumber; };
    const pid_t outer = FActiveChild;
    hooks.started = [this](pid_t child) { FActiveChild = child; };
    const int result = SuperviseChild(arguments, hooks);
    FActiveChild = outer;
    return result;
}
