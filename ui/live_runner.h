// Runs the live picture's script in the background: every new text starts a
// run at once, and a run of an older text still going is killed, never
// waited for.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/live_run.h"

class QSocketNotifier;

class TLiveRunner : public QObject {
    Q_OBJECT

public:
    explicit TLiveRunner(QObject* parent = nullptr);
    ~TLiveRunner() override;  // kills what still runs and reaps it

    // Starts a run of the script; where the sandbox cannot start, tells the
    // note that says so instead.
    void Start(const velinto::LiveScript& script);
    // Kills the run going, if any; nothing more is told of it.
    void Cancel();
    bool Busy() const { return current_ != nullptr; }

    // What a run left once it ended by itself.
    std::function<void(velinto::LiveOutcome&)> onOutcome;
    // A one-line note instead: the run went on too long, or could not start.
    std::function<void(const std::string&)> onNote;

private:
    void Ended();
    void TooLong();
    void Retire();
    void ReapDying();

    unsigned number_ = 0;
    std::unique_ptr<velinto::LiveRun> current_;
    QSocketNotifier* endNotifier_ = nullptr;
    QTimer tooLong_;
    QTimer reaper_;  // looks after killed runs until nothing of them is left
    std::vector<std::unique_ptr<velinto::LiveRun>> dying_;
};
