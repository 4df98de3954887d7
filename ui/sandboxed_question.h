// One question at a time about a picture, asked of its script run again shut
// in like a live run (a standalone LiveRun with the question set), in a
// folder of its own. The window never waits for it: the run's end is watched
// from the event loop, what it left is read then off the window's thread
// (ReadAside), and a newer question replaces one under way.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "run/live_run.h"

class QSocketNotifier;
class TRunReaper;

class TSandboxedQuestion : public QObject {
    Q_OBJECT

public:
    // Given the run's folder once the run has ended by itself, on another
    // thread: reads what the run left there and returns what is to be done
    // with it on the window's thread. It uses nothing of the window itself.
    using Read = std::function<std::function<void()>(const velinto::HeldFolder& folder)>;

    // A run still going after `mostMs` (0: no bound) is killed unanswered.
    // Runs done with go to `reaper`; without one, to a reaper of its own.
    explicit TSandboxedQuestion(int mostMs, TRunReaper* reaper = nullptr, QObject* parent = nullptr);
    ~TSandboxedQuestion() override;

    // Starts `script` (in a numbered folder below its `runsFolder`), the
    // question under way given up; `read` is called once it has ended, also
    // when it failed, and what it returns is done unless the question was
    // given up by then. Returns false when the run could not start (its
    // folder could not be made, the sandbox failed): there will be no answer.
    bool Ask(const velinto::RunRequest& script, Read read);
    // Gives up the question under way.
    void Cancel();
    // A question is under way: its run goes, or what it left is being read.
    bool Busy() const { return asked_ != 0; }

private:
    void RunEnded();
    void Answered(unsigned number, const std::function<void()>& answered);
    void Bury(std::unique_ptr<velinto::LiveRun> run);

    int mostMs_;
    unsigned number_ = 0;
    unsigned asked_ = 0;  // the question under way, 0 for none
    std::unique_ptr<velinto::LiveRun> run_;
    std::vector<std::unique_ptr<velinto::LiveRun>> reading_;  // ended, kept until what they left is read
    std::unique_ptr<QSocketNotifier> ended_;
    Read read_;
    QTimer overTime_;
    TRunReaper* reaper_;
};
