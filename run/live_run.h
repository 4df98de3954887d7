// One run of the live picture: the editor's text run in the background as it
// is typed, shut in a sandbox, in a folder of its own. Nothing of F9's run
// (its temporary script, error log, picture) and nothing in the script's
// folder is touched; the window never waits for it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_paths.h"
#include "run/error_report.h"
#include "run/run_outcome.h"
#include "run/run_request.h"

namespace velinto {

// A live run that has not ended by then is killed.
inline constexpr int kLiveRunMostMs = 2000;

// The one-line notes of the live picture.
inline constexpr const char* kLiveTooLongNote = "still running after 2 s: press F9 to run it fully";
inline constexpr const char* kLiveRefusedNote = "the live picture cannot run shut in here: press F9 to run";
inline constexpr const char* kLiveNoInterpreterNote = "the interpreter could not start: press F9 to run";

// The folder that holds the live runs' folders, inside the temporary
// directory; every live run's folder is made below it.
std::string LiveRunsFolder(const AppPaths& paths);

// Makes the runs' folder (and the folder holding it) as the user's own where
// missing. Throws EFileError when it cannot be made, or is not the user's.
void PrepareLiveRunsFolder(const std::string& runsFolder);

// The files of one live run.
struct LiveFiles {
    std::string dir;      // this run's own folder, ending in '/': the only place it may write
    std::string workDir;  // working directory, ending in '/': the script's folder, `dir` for an untitled one
    std::string phpDir;   // the interpreter and the drawing runtime

    std::string TempScript() const;
};

// Hides `target` (a target picture's path; empty for none) from the run of
// `request` when it is there, in the script's folder; elsewhere the run sees
// nothing of it anyway.
void HideTarget(RunRequest& request, const std::string& target);

// The one-line PHP program of a live run: the run's folder is the include
// path (the temporary script is found there) and holds the error log, the
// picture and the output; the working directory is `workDir`, so files beside
// a saved script are found by their names; save_picture() does nothing.
std::string LiveBootstrap(const LiveFiles& files);

// The statements of a live run after its error log is named: `dirExpr` and
// `workExpr` are PHP expressions of the run's folder and working directory.
std::string LiveRunStatements(const std::string& dirExpr, const std::string& workExpr, const std::string& phpDir);

class HeldFolder;
class LiveServer;

// One live run: its own interpreter started in the sandbox in its own process
// group, or a copy of the live server's.
class LiveRun {
public:
    // Makes the run's folder (numbered `number` below the runs' folder),
    // writes the script there and starts the sandboxed interpreter, or asks
    // `server` to run it. Throws EFileError when a folder cannot be made as
    // the user's own or the script cannot be written.
    LiveRun(const RunRequest& request, unsigned number, std::shared_ptr<LiveServer> server = nullptr);
    ~LiveRun();  // kills the interpreter; see Reaped()
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    const LiveFiles& files() const { return files_; }
    // The run's folder, held open since it was made.
    const std::shared_ptr<const HeldFolder>& folder() const { return folder_; }
    unsigned number() const { return number_; }
    bool started() const { return started_; }
    // A descriptor that becomes readable when the run's own interpreter has
    // ended; -1 when it did not start, and for a run of the server, which
    // tells of its end itself (LiveServer::ReadEnded()).
    int endFd() const { return pidFd_; }
    // Its interpreter ended; for a run of the server: the server told so, or
    // is gone.
    bool Ended() const;

    // Kills the interpreter and everything it started, without waiting.
    void Kill();
    // Reaps what has died; true once nothing of the run is left (then the
    // run's folder is removed too). Never waits. A run of a server that does
    // not tell of its end within kLiveServerAnswerMs of the kill ends the
    // server (LiveServer::EndIfSilent()).
    bool Reaped();

    // Reads what the ended run left (the error log before the picture; with
    // a question, the answer and the steps' pictures too), leaving it in the
    // run's folder: it goes with the folder (Reaped()).
    RunOutcome Collect() const { return Collector()(); }
    // The same reading, to be done later or on another thread: it holds what
    // it reads (the run's folder, a copy of what ran), not the run, which
    // may be gone by then (then it finds an error or nothing).
    std::function<RunOutcome()> Collector() const;

private:
    LiveFiles files_;
    std::shared_ptr<const HeldFolder> folder_;
    RunRequest request_;
    unsigned number_ = 0;
    std::shared_ptr<LiveServer> server_;
    bool started_ = false;
    pid_t pid_ = -1;
    int pidFd_ = -1;
    bool leaderReaped_ = false;
    bool folderRemoved_ = false;
};

}  // namespace velinto
