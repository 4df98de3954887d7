#include "ui/live_runner.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <exception>

#include "run/sandbox.h"

using namespace velinto;

namespace {

constexpr int kReapEveryMs = 20;
constexpr int kReapAtEndMs = 2000;

}  // namespace

TLiveRunner::TLiveRunner(QObject* parent) : QObject(parent) {
    tooLong_.setSingleShot(true);
    tooLong_.setInterval(kLiveRunMostMs);
    connect(&tooLong_, &QTimer::timeout, this, &TLiveRunner::TooLong);
    reaper_.setInterval(kReapEveryMs);
    connect(&reaper_, &QTimer::timeout, this, &TLiveRunner::ReapDying);
}

TLiveRunner::~TLiveRunner() {
    Cancel();
    QElapsedTimer waited;
    waited.start();
    while (!dying_.empty() && waited.elapsed() < kReapAtEndMs) {
        ReapDying();
        if (!dying_.empty()) QThread::msleep(2);
    }
}

void TLiveRunner::Start(const LiveScript& script) {
    Cancel();
    if (!SandboxAvailable()) {
        if (onNote) onNote(kLiveRefusedNote);
        return;
    }
    try {
        current_ = std::make_unique<LiveRun>(script, ++number_);
    } catch (const std::exception& e) {
        if (onNote) onNote(e.what());
        return;
    }
    if (!current_->started() || current_->endFd() < 0) {
        Retire();
        if (onNote) onNote("the interpreter could not start: press F9 to run");
        return;
    }
    endNotifier_ = new QSocketNotifier(current_->endFd(), QSocketNotifier::Read, this);
    connect(endNotifier_, &QSocketNotifier::activated, this, &TLiveRunner::Ended);
    tooLong_.start();
}

void TLiveRunner::Cancel() {
    if (current_) Retire();
}

void TLiveRunner::Ended() {
    if (!current_ || !current_->Ended()) return;
    LiveOutcome outcome = current_->Collect();
    Retire();
    if (onOutcome) onOutcome(outcome);
}

void TLiveRunner::TooLong() {
    if (!current_) return;
    Retire();
    if (onNote) onNote(kLiveTooLongNote);
}

// Stops watching the current run, kills it and leaves it to the reaper.
void TLiveRunner::Retire() {
    tooLong_.stop();
    delete endNotifier_;
    endNotifier_ = nullptr;
    current_->Kill();
    if (!current_->Reaped()) {
        dying_.push_back(std::move(current_));
        reaper_.start();
    }
    current_.reset();
}

void TLiveRunner::ReapDying() {
    std::erase_if(dying_, [](const std::unique_ptr<LiveRun>& run) { return run->Reaped(); });
    if (dying_.empty()) reaper_.stop();
}
