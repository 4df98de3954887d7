// What a script printed, from the file it left to the pane that shows it, on
// the window's thread: the read (ReadRunOutput) and the shown pane
// (TOutputPane::ShowOutput, then the events that lay it out and paint it),
// as every live edit and every F9 run does it.
//
//   output_pane_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "qt_bench_main.h"
#include "run/run_output.h"
#include "tests/support/fresh_directory.h"
#include "ui/output_pane.h"

namespace fs = std::filesystem;

namespace {

enum Shape { kShortLines, kLongLines, kOneLine };

// About `bytes` of output: numbered lines of a few characters, lines of 200
// characters, or one line with no break at all.
std::string Printed(Shape shape, size_t bytes) {
    std::string text;
    text.reserve(bytes + 256);
    for (size_t i = 0; text.size() < bytes; ++i) {
        if (shape == kShortLines)
            text += std::to_string(i % 1000) + "\n";
        else if (shape == kLongLines)
            text += std::string(199, static_cast<char>('a' + i % 26)) + "\n";
        else
            text += std::string(1000, static_cast<char>('a' + i % 26));
    }
    return text;
}

void BM_ReadAndShowOutput(benchmark::State& state) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-output-bench");
    const fs::path file = dir / "output.txt";
    std::ofstream(file, std::ios::binary) << Printed(static_cast<Shape>(state.range(0)), size_t(state.range(1)));
    TOutputPane pane;
    pane.resize(600, 200);
    pane.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        pane.ShowOutput(velinto::ReadRunOutput(file.string()));
        QCoreApplication::processEvents();  // laid out and painted
        state.PauseTiming();
        pane.ShowOutput({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ReadAndShowOutput)
    ->ArgNames({"shape", "bytes"})
    ->Args({kShortLines, 1 << 20})
    ->Args({kLongLines, 1 << 20})
    ->Args({kOneLine, 1 << 20})
    ->Args({kShortLines, 16 << 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
