// Work that may take a while (reading and decoding what a run left) done on
// another thread, while the window's events go on; it returns when the work
// is done, with its result.
#pragma once
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

// Runs `work` off the window's thread and returns what it returned (an
// exception it threw is thrown here). The window's events are handled
// meanwhile, as during a run's wait: what `work` uses must stay until then.
template <class Work>
auto RunAside(Work work) {
    using Result = decltype(work());
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<Result>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    if (!watcher.isFinished()) loop.exec();
    if constexpr (std::is_void_v<Result>) {
        watcher.future().waitForFinished();  // throws what `work` threw
    } else {
        return watcher.future().takeResult();
    }
}
