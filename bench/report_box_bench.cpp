// The error box of a report whose message is huge (an exception carrying a
// whole file, say): the box with the report as it is, against the box with
// every value cut (what Run shows), from the box's construction to its closing
// once shown; and Run through the real window, from Run to the editor back,
// with the interpreter's own time in it.
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <QStackedWidget>

#include "bench/bench_window.h"
#include "run/error_report.h"
#include "ui/error_box.h"
#include "ui/frm_main.h"

using namespace velinto;
using namespace velinto::bench;

namespace {

ErrorLogEntries HugeEntries(size_t messageBytes) {
    const std::string log =
        "[15-Dec-2026 07:21:10 UTC] PHP Fatal error:  Uncaught Exception: " + std::string(messageBytes, 'x') +
        " in /w/__temp__.php on line 2\n";
    return {ErrorEntriesFromBytes(log, "/w/__temp__.php", PathStyle::Posix), {}};
}

void BM_BoxWithTheWholeReport(benchmark::State& state) {
    const std::string report = HugeEntries(static_cast<size_t>(state.range(0))).Report();
    ModalAnswerer answerer;
    for (auto _ : state) ShowErrorBox(nullptr, report);
}

void BM_BoxWithValuesCut(benchmark::State& state) {
    const ErrorLogEntries log = HugeEntries(static_cast<size_t>(state.range(0)));
    ModalAnswerer answerer;
    for (auto _ : state) ShowReportBox(nullptr, log);
}

void BM_RunToEditorAfterAHugeMessage(benchmark::State& state) {
    PrivateInstall install;
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    Editor(window)->setText(
        QString("<?php\nthrow new Exception(str_repeat('x', %1));\n").arg(static_cast<qlonglong>(state.range(0))));
    for (auto _ : state) {
        window.Execute(Action(window, "RunRun1"));
        if (answerer.messageBoxes == 0 || Part<QStackedWidget>(window, "PgcMain")->currentIndex() != 0) {
            state.SkipWithError("no report box");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_BoxWithTheWholeReport)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BoxWithValuesCut)->Arg(64 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunToEditorAfterAHugeMessage)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
