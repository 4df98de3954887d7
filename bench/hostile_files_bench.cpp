// Files of the installation that are far too large, on the window's own
// thread: the examples' folder listed for the File menu with an example of
// 1 GB in it (sparse) beside a small one, and Help > Drawing Reference with
// a reference of 5 MB, refused with a message box (answered at once). The
// tests hold what keeps these short: the huge files are not read
// (HostileWindowTest.HugeFilesOfTheInstallationAreLeftOutOrRefusedUnread).
//
//   hostile_files_bench [benchmark options]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include "qt_bench_main.h"

#include <filesystem>
#include <fstream>

#include "app/examples.h"
#include "bench/bench_window.h"
#include "ui/frm_main.h"

using namespace velinto;
using namespace velinto::bench;
namespace fs = std::filesystem;

namespace {

void BM_ExamplesListed(benchmark::State& state) {
    const bool huge = state.range(0) != 0;
    PrivateInstall install;
    const fs::path dir = install.root / "examples";
    fs::create_directory(dir);
    std::ofstream(dir / "01_small.php") << "<?php\n// Small: one line\n";
    if (huge) {
        std::ofstream(dir / "02_huge.php") << "<?php\n// Huge\n";
        fs::resize_file(dir / "02_huge.php", 1ull << 30);
    }
    const std::string folder = dir.string() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(ListExamples(folder));
}
BENCHMARK(BM_ExamplesListed)->ArgName("huge")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HugeReferenceRefused(benchmark::State& state) {
    PrivateInstall install;
    fs::create_directory(install.root / "docs");
    std::ofstream(install.root / "docs" / "drawing.md") << std::string(5 << 20, 'x');
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    for (auto _ : state) {
        const int before = answerer.messageBoxes;
        Action(window, "HelpReference1")->trigger();
        if (answerer.messageBoxes != before + 1) {
            state.SkipWithError("the reference was not refused");
            break;
        }
    }
}
BENCHMARK(BM_HugeReferenceRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
