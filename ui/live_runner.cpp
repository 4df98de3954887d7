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
    End();
    QElapsedTimer waited;
    waited.start();
    while ((!dying_.empty() || !dyingServers_.empty()) && waited.elapsed() < kReapAtEndMs) {
        ReapDying();
        if (!dying_.empty() || !dyingServers_.empty()) QThread::msleep(2);
    }
}

bool TLiveRunner::Serve(const LiveScript& script) {
    // The server reads only the script's folder: a script elsewhere needs another.
    std::string key = script.phpDir + '\n' + script.runsFolder + '\n' + script.workDir;
    for (const std::string& hidden : script.hiddenFiles) key.append("\n").append(hidden);
    if (server_ && !server_->gone() && serverKey_ == key) return true;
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

void TLiveRunner::ServerTold() {
    if (!server_) return;
    bool gone = false;
    const std::vector<unsigned> ended = server_->ReadEnded(&gone);
    auto runOf = [this](unsigned number) -> LiveRun* {
        for (Going& going : going_)
            if (going.number == number) return going.run.get();
        for (const auto& run : dying_)
            if (run->number() == number) return run.get();
        return nullptr;
    };
    for (unsigned number : ended)
        if (LiveRun* run = runOf(number)) run->ServerEnded();
    std::vector<unsigned> tell = ended;
    if (gone) {
        // Every run of the server ended with it, most likely without a picture.
        for (const Going& going : going_) tell.push_back(going.number);
        EndServer();
    }
    for (unsigned number : tell) Ended(number);
    ReapDying();
}

void TLiveRunner::EndServer() {
    if (serverTold_) {  // this may run inside its own signal
        serverTold_->setEnabled(false);
        serverTold_->deleteLater();
        serverTold_ = nullptr;
    }
    if (!server_) return;
    server_->End();  // the sandbox and every run in it end
    for (Going& going : going_) going.run->ServerEnded();
    for (const auto& run : dying_) run->ServerEnded();
    if (!server_->Reaped()) {
        dyingServers_.push_back(server_);
        reaper_->start();
    }
    server_.reset();
}

void TLiveRunner::End() {
    Cancel();
    EndServer();
    ReapDying();
}

void TLiveRunner::Start(const LiveScript& script) {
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
}

void TLiveRunner::Ended(unsigned number) {
    const auto it = std::find_if(going_.begin(), going_.end(), [&](const Going& g) { return g.number == number; });
    if (it == going_.end() || !it->run->Ended()) return;
    LiveOutcome outcome = it->run->Collect();
    RetireUpTo(number);  // runs of older text are of no use now
    StartPending();
    if (!Newest(number)) return;
    told_ = number;
    if (onOutcome) onOutcome(outcome);
}

void TLiveRunner::StartPending() {
    if (!pending_ || going_.size() >= kMostGoing) return;
    const LiveScript script = std::move(*pending_);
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
    going.run->Kill();
    if (!going.run->Reaped()) {
        dying_.push_back(std::move(going.run));
        reaper_->start();
    }
    going.run.reset();
}

void TLiveRunner::ReapDying() {
    std::erase_if(dying_, [](const std::unique_ptr<LiveRun>& run) { return run->Reaped(); });
    std::erase_if(dyingServers_, [](const std::shared_ptr<LiveServer>& server) { return server->Reaped(); });
    if (dying_.empty() && dyingServers_.empty()) reaper_->stop();
}
