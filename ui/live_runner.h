// Runs the live picture's script in the background: every new text starts a
// run at once, and nothing ever waits for a run. The runs are forked by a
// live server started with the first one and kept until End().
//
// At most two runs go at a time. A new text replaces the newer of two runs
// still going (killed at once), while the older one may finish: so a number
// dragged faster than a run takes still gives a stream of pictures. When a
// run ends, every run of older text still going is killed, and what a run
// older than the last one told of is never shown. What an ended run left is
// read off the window's thread (ReadAside); its run is kept until then.
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/live_run.h"
#include "run/live_server.h"

class QSocketNotifier;
class QTimer;
class TRunReaper;

class TLiveRunner : public QObject {
    Q_OBJECT

public:
    // Killed runs and servers go to `reaper`, which outlives the runner.
    explicit TLiveRunner(TRunReaper* reaper, QObject* parent = nullptr);
    ~TLiveRunner() override;  // kills what still runs, never waiting for it

    // Starts a run of the script; where the sandbox cannot start, tells the
    // note that says so instead.
    void Start(const velinto::RunRequest& script);
    // Kills every run going; nothing more is told of them, nor of the runs
    // whose outcome is being read.
    void Cancel();
    // That, and ends the live server.
    void End();

    // What a run left once it ended by itself.
    std::function<void(velinto::RunOutcome&)> onOutcome;
    // A one-line note instead: the run went on too long, or could not start.
    std::function<void(const std::string&)> onNote;

private:
    struct Going {
        unsigned number = 0;
        std::unique_ptr<velinto::LiveRun> run;
        QTimer* tooLong = nullptr;
    };
    // Starts the live server when none is going; false when it cannot start.
    bool Serve(const velinto::RunRequest& script);
    void ServerTold();
    void EndServer();
    void StartPending();
    void Ended(unsigned number);
    // What the run numbered `number` left has been read.
    void Read(unsigned number, velinto::RunOutcome& outcome);
    void TooLong(unsigned number);
    // Kills the runs up to the one numbered `number` (all of them: 0 kills none).
    void RetireUpTo(unsigned number);
    void Retire(Going& going);
    bool Newest(unsigned number) const { return number > told_; }

    unsigned number_ = 0;
    unsigned told_ = 0;                           // the newest run whose outcome or note was told
    std::vector<Going> going_;                    // oldest first
    std::vector<Going> reading_;                  // ended, what they left being read
    std::optional<velinto::RunRequest> pending_;  // the newest text, while as many runs go as may
    TRunReaper* reaper_;                          // looks after killed runs until nothing of them is left
    std::shared_ptr<velinto::LiveServer> server_;
    std::string serverKey_;  // the interpreter, runs' folder and script's folder it was started for
    QSocketNotifier* serverTold_ = nullptr;
};
