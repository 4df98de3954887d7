#include "ui/run_reaper.h"

#include <QTimer>

using namespace velinto;

namespace {

constexpr int kReapEveryMs = 20;

// What a reaper gone left: killed, and reaped by the next one.
struct Left {
    std::vector<std::unique_ptr<LiveRun>> runs;
    std::vector<std::shared_ptr<LiveServer>> servers;
};

Left& LeftBehind() {
    static Left left;
    return left;
}

// Drops the runs and servers of which nothing is left; true once none is.
bool ReapEnded(std::vector<std::unique_ptr<LiveRun>>& runs, std::vector<std::shared_ptr<LiveServer>>& servers) {
    std::erase_if(runs, [](const std::unique_ptr<LiveRun>& run) { return run->Reaped(); });
    std::erase_if(servers, [](const std::shared_ptr<LiveServer>& server) { return server->Reaped(); });
    return runs.empty() && servers.empty();
}

}  // namespace

TRunReaper::TRunReaper(QObject* parent) : QObject(parent) {
    timer_ = new QTimer(this);
    timer_->setInterval(kReapEveryMs);
    connect(timer_, &QTimer::timeout, this, &TRunReaper::Reap);
    Left& left = LeftBehind();
    for (auto& run : left.runs) runs_.push_back(std::move(run));
    for (auto& server : left.servers) servers_.push_back(std::move(server));
    left = Left{};
    Reap();
    if (!Idle()) timer_->start();
}

TRunReaper::~TRunReaper() {
    // Killed already; what has not died yet is the kernel's to end. Nothing
    // here waits for it.
    Reap();
    Left& left = LeftBehind();
    for (auto& run : runs_) left.runs.push_back(std::move(run));
    for (auto& server : servers_) left.servers.push_back(std::move(server));
}

bool TRunReaper::ReapLeftBehind() {
    Left& left = LeftBehind();
    return ReapEnded(left.runs, left.servers);
}

void TRunReaper::Take(std::unique_ptr<LiveRun> run) {
    if (!run) return;
    run->Kill();
    if (run->Reaped()) return;
    runs_.push_back(std::move(run));
    timer_->start();
}

void TRunReaper::Take(std::shared_ptr<LiveServer> server) {
    if (!server) return;
    server->End();
    if (server->Reaped()) return;
    servers_.push_back(std::move(server));
    timer_->start();
}

void TRunReaper::Reap() {
    if (ReapEnded(runs_, servers_)) timer_->stop();
}
