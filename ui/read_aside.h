// What an ended run left (its error log, output and pictures) read and
// decoded off the window's thread, nothing waiting for it: the window goes on
// handling its events, however large the picture a script planted, and is
// told what was read once the reading is done.
#pragma once
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <type_traits>
#include <utility>

// How many readings ran on a thread other than the window's (for the tests).
inline std::atomic<int>& ReadsAside() {
    static std::atomic<int> reads{0};
    return reads;
}

// Runs `read` on another thread; `done` is given what it returned, on the
// window's thread, unless `context` is gone by then. `read` throws nothing,
// uses nothing of the window, and holds what it reads itself: it may still
// run after `context` is gone.
template <class Read, class Done>
void ReadAside(QObject* context, Read read, Done done) {
    using Result = std::invoke_result_t<Read&>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run([read = std::move(read)]() mutable {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++ReadsAside();
        return read();
    }));
}
