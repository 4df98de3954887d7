#include "ui/sandboxed_question.h"

#include <poll.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <exception>
#include <utility>

using namespace velinto;

namespace {

// How often the killed runs are looked at until nothing of them is left.
constexpr int kReapEveryMs = 5;

}  // namespace

TSandboxedQuestion::TSandboxedQuestion(int mostMs, QObject* parent) : QObject(parent), mostMs_(mostMs) {
    overTime_.setSingleShot(true);
    connect(&overTime_, &QTimer::timeout, this, &TSandboxedQuestion::Cancel);
    reaper_.setInterval(kReapEveryMs);
    connect(&reaper_, &QTimer::timeout, this, &TSandboxedQuestion::Reap);
}

TSandboxedQuestion::~TSandboxedQuestion() {
    Cancel();
    // Killed: the kernel ends them at once; nothing is left behind the window.
    const QDeadlineTimer deadline(kLiveRunMostMs);
    while (!dying_.empty() && !deadline.hasExpired()) {
        Reap();
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, kReapEveryMs);
    }
}

bool TSandboxedQuestion::Ask(const LiveScript& script, Ended ended) {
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
    run->Kill();  // whatever the script left running in the sandbox
    if (run->Reaped()) return;
    dying_.push_back(std::move(run));
    if (!reaper_.isActive()) reaper_.start();
}

void TSandboxedQuestion::Reap() {
    dying_.erase(std::remove_if(dying_.begin(), dying_.end(), [](const auto& run) { return run->Reaped(); }),
                 dying_.end());
    if (dying_.empty()) reaper_.stop();
}
