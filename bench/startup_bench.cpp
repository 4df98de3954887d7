// Start-up inside one process: constructing the main window and showing it
// until it is exposed, next to a bare QMainWindow of the same size. (The time
// from process start, which adds loading the libraries, is measured with
// hyperfine and start_until_shown.sh; see RESULTS.md.)
#include <benchmark/benchmark.h>
#include "qt_bench_main.h"

#include <QMainWindow>

#include "bench/bench_window.h"
#include "ui/frm_main.h"

using namespace velinto::bench;

static void BM_MinimalWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Minimal window"));
        window.resize(656, 579);
        window.show();
        if (!WaitExposed(window)) state.SkipWithError("the window was not exposed");
    }
}
BENCHMARK(BM_MinimalWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_VelintoWindowShown(benchmark::State& state) {
    PrivateInstall install;
    for (auto _ : state) {
        TFrmMain window(install.exePath());  // makes tmp/ and, when destroyed, removes it
        window.show();
        if (!WaitExposed(window)) state.SkipWithError("the window was not exposed");
    }
}
BENCHMARK(BM_VelintoWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv);
}
