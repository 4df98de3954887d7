#include "ui/live_runner.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "run/sandbox.h"
#include "ui/read_aside.h"
#include "ui/run_reaper.h"

using namespace velinto;

namespace {

constexpr size_t kMostGoing = 2;

}  // namespace

TLiveRunner::TLiveRunner(TRunReaper* reaper, QObject* parent) : QObject(parent), reaper_(reaper) {}

TLiveRunner::~TLiveRunner() {
    End();
    // Readings under way go on with what they hold, and are told to no one.
    for (Going& going : reading_) Retire(going);
}

bool TLiveRunner::Serve(const RunRequest& script) {
    // The server reads only the script's folder: a script elsewhere needs another.
    std::string key = script.phpDir + '\n' + script.runsFolder + '\n' + script.workDir;
    for (const std::string& hidden : script.hiddenFiles) key.append("\n").append(hidden);
    // A server that let a kill go unanswered is replaced now, not when the reaper looks next.
    if (server_ && !server_->EndIfSilent() && serverKey_ == key) return true;
    EndServer();
    PrepareLiveRunsFolder(script.runsFolder);
    server_ = std::make_shared<LiveServer>(script.phpDir, script.runsFolder, script.workDir, script.hiddenFiles);
    serverKey_ = key;
    if (!server_->started()) {
        EndServer();
        return false;
    }
    serverTold_ = new QSocketNotifier(server_->outputFd(), QSocketNotifier::Read, this);
    connect(serverTold_, &QSocketNotifier::activated, this, &TLiveRunner::ServerTold);
    return true;
}

// The server's word is read as it comes, never more than the runs asked for
// explain (LiveServer::ReadEnded()): a server that tells more is ended, and
// the next text starts another. Killed runs the reaper holds learn of their
// end from the server as well.
void TLiveRunner::ServerTold() {
    if (!server_) return;
    bool gone = false;
    std::vector<unsigned> tell = server_->ReadEnded(&gone);
    if (gone) {
        // Every run of the server ended with it, most likely without a picture.
        for (const Going& going : going_) tell.push_back(going.number);
        EndServer();
    }
    for (unsigned number : tell) Ended(number);
}

void TLiveRunner::EndServer() {
    if (serverTold_) {  // this may run inside its own signal
        serverTold_->setEnabled(false);
        serverTold_->deleteLater();
        serverTold_ = nullptr;
    }
    if (!server_) return;
    reaper_->Take(std::move(server_));  // the sandbox and every run in it end
    server_.reset();
}

void TLiveRunner::End() {
    Cancel();
    EndServer();
}

void TLiveRunner::Start(const RunRequest& script) {
    if (!SandboxAvailable()) {
        Cancel();
        if (onNote) onNote(kLiveRefusedNote);
        return;
    }
    if (going_.size() >= kMostGoing) {
        pending_ = script;  // starts as soon as a run ends
        return;
    }
    pending_.reset();
    Going going;
    going.number = ++number_;
    bool served = false;
    try {
        served = Serve(script);
        if (served) going.run = std::make_unique<LiveRun>(script, going.number, server_);
    } catch (const std::exception& e) {
        if (onNote) onNote(e.what());
        return;
    }
    if (!served || !going.run->started()) {
        if (going.run) Retire(going);
        EndServer();
        if (onNote) onNote(kLiveNoInterpreterNote);
        return;
    }
    const unsigned number = going.number;
    going.tooLong = new QTimer(this);
    going.tooLong->setSingleShot(true);
    connect(going.tooLong, &QTimer::timeout, this, [this, number] { TooLong(number); });
    going.tooLong->start(kLiveRunMostMs);
    going_.push_back(std::move(going));
}

void TLiveRunner::Cancel() {
    pending_.reset();
    RetireUpTo(number_);
    told_ = number_;  // what is being read is older than anything to come
}

void TLiveRunner::Ended(unsigned number) {
    const auto it = std::find_if(going_.begin(), going_.end(), [&](const Going& g) { return g.number == number; });
    if (it == going_.end() || !it->run->Ended()) return;
    if (it->tooLong) {
        it->tooLong->stop();
        it->tooLong->deleteLater();
        it->tooLong = nullptr;
    }
    // Kept, with its folder, until what it left has been read.
    reading_.push_back(std::move(*it));
    going_.erase(it);
    RetireUpTo(number);  // runs of older text are of no use now
    StartPending();
    ReadAside(this, reading_.back().run->Collector(), [this, number](RunOutcome outcome) { Read(number, outcome); });
}

void TLiveRunner::Read(unsigned number, RunOutcome& outcome) {
    const auto it = std::find_if(reading_.begin(), reading_.end(), [&](const Going& g) { return g.number == number; });
    if (it != reading_.end()) {
        Retire(*it);
        reading_.erase(it);
    }
    // A run of newer text told first: its outcome stays.
    if (!Newest(number)) return;
    told_ = number;
    if (onOutcome) onOutcome(outcome);
}

void TLiveRunner::StartPending() {
    if (!pending_ || going_.size() >= kMostGoing) return;
    const RunRequest script = std::move(*pending_);
    pending_.reset();
    Start(script);
}

void TLiveRunner::TooLong(unsigned number) {
    RetireUpTo(number);
    StartPending();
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
    if (going.tooLong) {  // this may run inside its own timeout
        going.tooLong->stop();
        going.tooLong->deleteLater();
        going.tooLong = nullptr;
    }
    // Of a server that does not tell of its end soon after this, the reaper
    // ends the server (LiveRun::Reaped()); the next text starts another.
    reaper_->Take(std::move(going.run));
}
