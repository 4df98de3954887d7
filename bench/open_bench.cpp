// Opening a script through the real window's Open command (the file dialog
// answered at once), a one-line file next to a 100,000-line one, and the core
// steps of reading and splitting the same file on their own.
#include <benchmark/benchmark.h>
#include "qt_bench_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <fstream>

#include "app/file_io.h"
#include "bench/bench_window.h"
#include "editor/script_file.h"
#include "ui/frm_main.h"

using namespace velinto::bench;

namespace {

// A script of `lines` lines (at least 2) of typical length, CR LF breaks.
std::string WriteScript(const std::filesystem::path& dir, int lines) {
    const std::string path = (dir / ("lines" + std::to_string(lines) + ".php")).string();
    std::ofstream out(path, std::ios::binary);
    out << "<?php\r\n";
    for (int i = 1; i < lines - 1; ++i)
        out << "    circle(" << i % 640 << ", " << i % 480 << ", 12); // shape number " << i << "\r\n";
    out << "?>";
    return path;
}

}  // namespace

static void BM_OpenThroughWindow(benchmark::State& state) {
    PrivateInstall install;
    std::filesystem::create_directory(install.root / "work");
    const std::string path = WriteScript(install.root / "work", static_cast<int>(state.range(0)));
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer(path);
    for (auto _ : state) {
        window.Execute(Action(window, "FileOpen1"));
        Editor(window)->viewport()->repaint();  // the text on screen
    }
    if (window.document().FFileName != path || answerer.messageBoxes) state.SkipWithError("the file was not opened");
    state.counters["lines"] = static_cast<double>(Editor(window)->lines());
}
BENCHMARK(BM_OpenThroughWindow)->Arg(2)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ReadAndParse(benchmark::State& state) {
    PrivateInstall install;
    const std::string path = WriteScript(install.root, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(velinto::ParseScript(velinto::ReadFileBytes(path)));
}
BENCHMARK(BM_ReadAndParse)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv);
}
