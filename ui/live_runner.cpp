#include "ui/live_runner.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "run/sandbox.h"

using namespace velinto;

namespace {

constexpr size_t kMostGoing = 2;
constexpr int kReapEveryMs = 20;
constexpr int kReapAtEndMs = 2000;

}  // namespace

TLiveRunner::TLiveRunner(QObject* parent) : QObject(parent) {
    reaper_ = new QTimer(this);
    reaper_->setInterval(kReapEveryMs);
    connect(reaper_, &QTimer::timeout, this, &TLiveRunner::ReapDying);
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
    if (!SandboxAvailable()) {
        Cancel();
        if (onNote) onNote(kLiveRefusedNote);
        return;
    }
    if (going_.size() >= kMostGoing) {
        Retire(going_.back());
        going_.pop_back();
    }
    Going going;
    going.number = ++number_;
    try {
        going.run = std::make_unique<LiveRun>(script, going.number);
    } catch (const std::exception& e) {
        if (onNote) onNote(e.what());
        return;
    }
    if (!going.run->started() || going.run->endFd() < 0) {
        Retire(going);
        if (onNote) onNote("the interpreter could not start: press F9 to run");
        return;
    }
    const unsigned number = going.number;
    going.ended = new QSocketNotifier(going.run->endFd(), QSocketNotifier::Read, this);
    connect(going.ended, &QSocketNotifier::activated, this, [this, number] { Ended(number); });
    going.tooLong = new QTimer(this);
    going.tooLong->setSingleShot(true);
    connect(going.tooLong, &QTimer::timeout, this, [this, number] { TooLong(number); });
    going.tooLong->start(kLiveRunMostMs);
    going_.push_back(std::move(going));
}

void TLiveRunner::Cancel() {
    RetireUpTo(number_);
}

void TLiveRunner::Ended(unsigned number) {
    const auto it = std::find_if(going_.begin(), going_.end(), [&](const Going& g) { return g.number == number; });
    if (it == going_.end() || !it->run->Ended()) return;
    LiveOutcome outcome = it->run->Collect();
    RetireUpTo(number);  // runs of older text are of no use now
    if (!Newest(number)) return;
    told_ = number;
    if (onOutcome) onOutcome(outcome);
}

void TLiveRunner::TooLong(unsigned number) {
    RetireUpTo(number);
    // A run of newer text still going tells its own outcome.
    if (!Newest(number) || !going_.empty()) return;
    told_ = number;
    if (onNote) onNote(kLiveTooLongNote);
}

void TLiveRunner::RetireUpTo(unsigned number) {
    while (!going_.empty() && going_.front().number <= number) {
        Retire(going_.front());
        going_.erase(going_.begin());
    }
}

// Stops watching the run, kills it and leaves it to the reaper.
void TLiveRunner::Retire(Going& going) {
    delete going.ended;
    delete going.tooLong;
    going.ended = nullptr;
    going.tooLong = nullptr;
    going.run->Kill();
    if (!going.run->Reaped()) {
        dying_.push_back(std::move(going.run));
        reaper_->start();
    }
    going.run.reset();
}

void TLiveRunner::ReapDying() {
    std::erase_if(dying_, [](const std::unique_ptr<LiveRun>& run) { return run->Reaped(); });
    if (dying_.empty()) reaper_->stop();
}
