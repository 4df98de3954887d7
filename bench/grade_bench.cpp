// Grading a class against 30 runs by hand: the same 30 scripts (the
// exercises' solutions and starting scripts) run one after the other through
// the real window (F9, then Esc), and graded by `--grade`'s own code.
// `velinto --grade` as a whole process is timed with hyperfine (RESULTS.md).
#include <benchmark/benchmark.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/grade_command.h"
#include "bench/bench_window.h"
#include "bench/smoke.h"
#include "qt_bench_main.h"
#include "ui/frm_main.h"

using namespace velinto;
using namespace velinto::bench;
namespace fs = std::filesystem;

namespace {

const fs::path kExercises = fs::path(VELINTO_SOURCE_DIR) / "exercises";

// 30 scripts in a folder: every solution and starting script, then the first
// solutions again.
std::vector<fs::path> ClassScripts(const fs::path& folder) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(kExercises / "solutions"))
        if (entry.path().extension() == ".php") sources.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(kExercises))
        if (entry.path().extension() == ".php") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::vector<fs::path> scripts;
    for (size_t i = 0; scripts.size() < 30; ++i) {
        scripts.push_back(folder / ("learner" + std::to_string(scripts.size() + 10) + ".php"));
        fs::copy_file(sources[i % sources.size()], scripts.back());
    }
    return scripts;
}

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ThirtyF9Runs(benchmark::State& state) {
    PrivateInstall install;
    const std::vector<fs::path> scripts = ClassScripts(install.root);
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    std::vector<std::string> texts;
    for (const fs::path& script : scripts) texts.push_back(Text(script));
    for (auto _ : state) {
        for (const std::string& text : texts) {
            Editor(window)->setText(QString::fromUtf8(text));
            window.Execute(Action(window, "RunRun1"));
            window.Execute(Action(window, "RunStop1"));
        }
    }
}
BENCHMARK(BM_ThirtyF9Runs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Rounds(5));

void BM_GradeThirty(benchmark::State& state) {
    PrivateInstall install;
    const std::vector<fs::path> scripts = ClassScripts(install.root);
    std::vector<std::string> args{kGradeOption, (kExercises / "02_house.target.png").string()};
    for (const fs::path& script : scripts) args.push_back(script.string());
    for (auto _ : state) {
        std::ostringstream out, err;
        if (GradeCommand(args, install.root.string(), (install.root / "php").string() + "/",
                         (install.root / "tmp").string() + "/", out, err) != 0) {
            state.SkipWithError(("not every script ran: " + out.str()).c_str());
            break;
        }
    }
}
BENCHMARK(BM_GradeThirty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Rounds(5));

}  // namespace

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
