// One question at a time about a picture, asked of its script run again shut
// in like a live run (a standalone LiveRun with the question set), in a
// folder of its own. The window never waits for it: the run's end is watched
// from the event loop, what it left is handed over then, and a newer
// question replaces one under way.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "run/live_run.h"

class QSocketNotifier;
class TRunReaper;

class TSandboxedQuestion : public QObject {
    Q_OBJECT

public:
    // Told the run once it has ended by itself; its folder is still there to read.
    using Ended = std::function<void(const velinto::LiveRun& run)>;

    // A run still going after `mostMs` (0: no bound) is killed unanswered.
    // Runs done with go to `reaper`; without one, to a reaper of its own.
    explicit TSandboxedQuestion(int mostMs, TRunReaper* reaper = nullptr, QObject* parent = nullptr);
    ~TSandboxedQuestion() override;

    // Starts `script` (in a numbered folder below its `runsFolder`), the
    // question under way given up; `ended` is called once it has ended, also
    // when it failed, never for a question given up. Returns false when the
    // run could not start (its folder could not be made, the sandbox failed):
    // there will be no answer.
    bool Ask(const velinto::RunRequest& script, Ended ended);
    // Gives up the question under way.
    void Cancel();
    bool Busy() const { return run_ != nullptr; }

private:
    void RunEnded();
    void Bury(std::unique_ptr<velinto::LiveRun> run);

    int mostMs_;
    unsigned number_ = 0;
    std::unique_ptr<velinto::LiveRun> run_;
    std::unique_ptr<QSocketNotifier> ended_;
    Ended tell_;
    QTimer overTime_;
    TRunReaper* reaper_;
};
