#include "ui/sandboxed_question.h"

#include <QSocketNotifier>
#include <exception>
#include <utility>

#include "ui/run_reaper.h"

using namespace velinto;

TSandboxedQuestion::TSandboxedQuestion(int mostMs, TRunReaper* reaper, QObject* parent)
    : QObject(parent), mostMs_(mostMs), reaper_(reaper ? reaper : new TRunReaper(this)) {
    overTime_.setSingleShot(true);
    connect(&overTime_, &QTimer::timeout, this, &TSandboxedQuestion::Cancel);
}

TSandboxedQuestion::~TSandboxedQuestion() {
    Cancel();
}

bool TSandboxedQuestion::Ask(const RunRequest& script, Ended ended) {
    Cancel();
    std::unique_ptr<LiveRun> run;
    try {
        run = std::make_unique<LiveRun>(script, ++number_);
    } catch (const std::exception&) {
        return false;  // the question's folder could not be made
    }
    if (!run->started() || run->endFd() < 0) {
        Bury(std::move(run));
        return false;
    }
    run_ = std::move(run);
    tell_ = std::move(ended);
    ended_ = std::make_unique<QSocketNotifier>(run_->endFd(), QSocketNotifier::Read);
    connect(ended_.get(), &QSocketNotifier::activated, this, &TSandboxedQuestion::RunEnded);
    if (mostMs_ > 0) overTime_.start(mostMs_);
    return true;
}

void TSandboxedQuestion::Cancel() {
    overTime_.stop();
    tell_ = nullptr;
    ended_.reset();  // before the run closes the descriptor it watches
    if (run_) Bury(std::move(run_));
}

void TSandboxedQuestion::RunEnded() {
    if (!run_ || !run_->Ended()) return;
    overTime_.stop();
    ended_.reset();
    std::unique_ptr<LiveRun> run = std::move(run_);
    const Ended tell = std::move(tell_);
    tell_ = nullptr;
    // Read before the folder goes; the answer may ask the next question.
    if (tell) tell(*run);
    Bury(std::move(run));
}

void TSandboxedQuestion::Bury(std::unique_ptr<LiveRun> run) {
    reaper_->Take(std::move(run));  // killed with whatever the script left running in the sandbox
}
