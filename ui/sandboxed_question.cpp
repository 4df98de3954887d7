#include "ui/sandboxed_question.h"

#include <QSocketNotifier>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/held_folder.h"
#include "ui/read_aside.h"
#include "ui/run_reaper.h"

using namespace velinto;

TSandboxedQuestion::TSandboxedQuestion(int mostMs, TRunReaper* reaper, QObject* parent)
    : QObject(parent), mostMs_(mostMs), reaper_(reaper ? reaper : new TRunReaper(this)) {
    overTime_.setSingleShot(true);
    connect(&overTime_, &QTimer::timeout, this, &TSandboxedQuestion::Cancel);
}

TSandboxedQuestion::~TSandboxedQuestion() {
    Cancel();
    // Readings under way go on with the folders they hold, and are told to no one.
    for (std::unique_ptr<LiveRun>& run : reading_) Bury(std::move(run));
}

bool TSandboxedQuestion::Ask(const RunRequest& script, Read read) {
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
    asked_ = number_;
    read_ = std::move(read);
    ended_ = std::make_unique<QSocketNotifier>(run_->endFd(), QSocketNotifier::Read);
    connect(ended_.get(), &QSocketNotifier::activated, this, &TSandboxedQuestion::RunEnded);
    if (mostMs_ > 0) overTime_.start(mostMs_);
    return true;
}

void TSandboxedQuestion::Cancel() {
    overTime_.stop();
    asked_ = 0;
    read_ = nullptr;
    ended_.reset();  // before the run closes the descriptor it watches
    if (run_) Bury(std::move(run_));
}

void TSandboxedQuestion::RunEnded() {
    if (!run_ || !run_->Ended()) return;
    overTime_.stop();
    ended_.reset();
    const unsigned number = run_->number();
    // Kept, with its folder, until what it left has been read.
    reading_.push_back(std::move(run_));
    ReadAside(
        this,
        [folder = reading_.back()->folder(), read = std::exchange(read_, nullptr)]() -> std::function<void()> {
            try {
                return read ? read(*folder) : nullptr;
            } catch (const std::exception&) {
                return nullptr;
            }
        },
        [this, number](std::function<void()> answered) { Answered(number, answered); });
}

void TSandboxedQuestion::Answered(unsigned number, const std::function<void()>& answered) {
    const auto it = std::find_if(reading_.begin(), reading_.end(),
                                 [&](const std::unique_ptr<LiveRun>& run) { return run->number() == number; });
    if (it != reading_.end()) {
        Bury(std::move(*it));
        reading_.erase(it);
    }
    if (number != asked_) return;  // given up meanwhile
    asked_ = 0;
    if (answered) answered();  // it may ask the next question
}

void TSandboxedQuestion::Bury(std::unique_ptr<LiveRun> run) {
    reaper_->Take(std::move(run));  // killed with whatever the script left running in the sandbox
}
