// A run waits for its turn in its folder (another window's run there is
// under way) without holding the window up: the folder's lock is tried again
// every few milliseconds from the event loop until it is taken, or until the
// run is stopped.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "run/run_folder_lock.h"

class TRunTurn : public QObject {
    Q_OBJECT

public:
    using Go = std::function<void(std::unique_ptr<velinto::RunFolderLock>)>;

    explicit TRunTurn(QObject* parent = nullptr);

    // Calls `go` with the lock as soon as it is taken, at once when the
    // folder is free now; gives up (the lock untaken) as soon as `wanted`
    // says no. A newer wait replaces one under way.
    void Wait(std::unique_ptr<velinto::RunFolderLock> lock, std::function<bool()> wanted, Go go);
    bool Waiting() const { return lock_ != nullptr; }

private:
    void Try();

    QTimer timer_;
    std::unique_ptr<velinto::RunFolderLock> lock_;
    std::function<bool()> wanted_;
    Go go_;
};
