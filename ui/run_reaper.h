// Looks after the live runs and servers that were killed until nothing of
// them is left, and removes their folders then. It never waits: a timer looks
// at them now and then. Gone itself, it kills what it still held and leaves
// it, killed, to the kernel; a reaper made later takes it over.
#pragma once
#include <QObject>
#include <memory>
#include <vector>

#include "run/live_run.h"
#include "run/live_server.h"

class QTimer;

class TRunReaper : public QObject {
    Q_OBJECT

public:
    explicit TRunReaper(QObject* parent = nullptr);
    ~TRunReaper() override;

    // Kills the run, or ends the server, and looks after it from now on.
    void Take(std::unique_ptr<velinto::LiveRun> run);
    void Take(std::shared_ptr<velinto::LiveServer> server);
    // Nothing is left to look after.
    bool Idle() const { return runs_.empty() && servers_.empty(); }

    // Reaps what the reapers gone left, without waiting; true once nothing
    // is left. For a program that closes windows and goes on (the tests).
    static bool ReapLeftBehind();

private:
    void Reap();

    QTimer* timer_;
    std::vector<std::unique_ptr<velinto::LiveRun>> runs_;
    std::vector<std::shared_ptr<velinto::LiveServer>> servers_;
};
