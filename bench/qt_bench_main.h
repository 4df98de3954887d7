#pragma once
// The main() of the benchmarks that need a QApplication.
#include <benchmark/benchmark.h>

#include <QApplication>

namespace velinto::bench {

// Runs the registered benchmarks inside a QApplication. With
// `offscreenByDefault`, a missing QT_QPA_PLATFORM means the offscreen platform.
inline int RunQtBenchmarks(int argc, char** argv, bool offscreenByDefault = false) {
    if (offscreenByDefault && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace velinto::bench
