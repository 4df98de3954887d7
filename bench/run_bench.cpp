// Run and Stop through the real window, next to the interpreter running the
// same bootstrap on its own.
//  - Run: from executing Run to the picture painted on the result page.
//  - The interpreter alone: the same argument vector started with posix_spawn
//    and waited for; and the same ScriptRun supervised without a window. The three
//    take turns within each iteration.
//  - Stop: from the moment Stop is asked for (a timer due while an endless
//    script runs, as a key press would arrive) and from Stop's own start, to
//    the child reaped and the editor enabled again.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include "qt_bench_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <algorithm>
#include <fstream>

#include "app/app_paths.h"
#include "bench/bench_window.h"
#include "bench/smoke.h"
#include "run/code_cache.h"
#include "run/script_run.h"
#include "ui/frm_main.h"

extern char** environ;

using namespace velinto;
using namespace velinto::bench;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kScript = "<?php\nsize(400, 300);\nbackground('white');\nfill('red');\ncircle(200, 150, 100);\n?>";

// The run of the script as the untitled document of an installation, with its
// temporary script written, and with a compiled runtime's folder of its own as
// the window's F9 runs have.
ScriptRun DirectRun(const PrivateInstall& install) {
    const std::filesystem::path cache = install.root / kCodeCacheFolder;
    std::filesystem::create_directory(cache);
    const ScriptRun run(RunFiles::InTemporaryDirectory(DeriveAppPaths(install.exePath())),
                        CodeCacheFolder(cache.string()).Variables());
    run.WriteScript(kScript, "");
    return run;
}

bool PictureWritten(const ScriptRun& run) {
    std::error_code ec;
    const bool written = std::filesystem::file_size(run.files().Picture(), ec) > 0 && !ec;
    std::filesystem::remove(run.files().Picture(), ec);
    return written;
}

}  // namespace

// The CPU time this process (the window, not the interpreter) has used so far.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One run of each kind per iteration, in turns, so that all of them meet the
// same load on a shared machine: the bare interpreter (`php -n -r ''`), the
// interpreter alone on the script, supervised, and through the window.
// Manual time is the window's run; the counters are the medians of each and
// of the window's extra time over the interpreter alone, pair by pair;
// window_cpu_ms is what the window's own process spends on a run, apart from
// the interpreter.
static void BM_RunSideBySide(benchmark::State& state) {
    PrivateInstall install, direct;
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    Editor(window)->setText(QString::fromUtf8(kScript));
    const ScriptRun run = DirectRun(direct);
    const std::vector<std::string> arguments = run.Arguments();
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The interpreter alone starts as the supervisor starts it: without the system's extra ini files,
    // with the same compiled runtime's folder as the supervised turn.
    setenv("PHP_INI_SCAN_DIR", "", 1);
    const CodeCacheFolder cache((direct.root / kCodeCacheFolder).string());
    std::vector<std::string> cacheVariables = cache.Variables();
    std::vector<char*> aloneEnvironment;
    for (char** e = environ; *e != nullptr; ++e) aloneEnvironment.push_back(*e);
    for (std::string& variable : cacheVariables) aloneEnvironment.push_back(variable.data());
    aloneEnvironment.push_back(nullptr);
    posix_spawn_file_actions_t keepCache;
    posix_spawn_file_actions_init(&keepCache);
    posix_spawn_file_actions_adddup2(&keepCache, cache.Descriptor(), kCodeCacheFd);
    SupervisorHooks withCache{[] {}, [] { return true; }};
    withCache.keptFd = cache.Descriptor();
    withCache.keptAs = kCodeCacheFd;
    char* bare[] = {argv[0], const_cast<char*>("-n"), const_cast<char*>("-r"), const_cast<char*>(""), nullptr};
    std::vector<double> bareMs, alone, supervised, windowed, extra, windowCpu;
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid;
        int status = 0;
        if (posix_spawn(&pid, bare[0], nullptr, nullptr, bare, environ) != 0 || waitpid(pid, &status, 0) != pid) {
            state.SkipWithError("the bare interpreter did not run");
            break;
        }
        bareMs.push_back(MsSince(start));

        start = Clock::now();
        if (posix_spawn(&pid, argv[0], &keepCache, nullptr, argv.data(), aloneEnvironment.data()) != 0 ||
            waitpid(pid, &status, 0) != pid || !PictureWritten(run)) {
            state.SkipWithError("the interpreter drew no picture");
            break;
        }
        alone.push_back(MsSince(start));

        start = Clock::now();
        if (run.Supervise(withCache, [] { return std::string(); }) != 0 || !PictureWritten(run)) {
            state.SkipWithError("the supervised interpreter drew no picture");
            break;
        }
        supervised.push_back(MsSince(start));
        run.WriteScript(kScript, "");  // the supervised run deleted it

        start = Clock::now();
        const double cpuBefore = CpuMs();
        window.Execute(Action(window, "RunRun1"));
        window.findChild<QLabel*>("ImgResult")->repaint();  // the picture on screen
        windowed.push_back(MsSince(start));
        windowCpu.push_back(CpuMs() - cpuBefore);
        state.SetIterationTime(windowed.back() / 1000);
        extra.push_back(windowed.back() - alone.back());
        if (Part<QStackedWidget>(window, "PgcMain")->currentIndex() != 1 ||
            window.findChild<QLabel*>("ImgResult")->pixmap().width() != 400) {
            state.SkipWithError("no picture shown");
            break;
        }
        window.Execute(Action(window, "RunStop1"));
    }
    if (answerer.messageBoxes) state.SkipWithError(answerer.lastMessage.toStdString().c_str());
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["alone_ms"] = Median(alone);
    state.counters["supervised_ms"] = Median(supervised);
    state.counters["window_ms"] = Median(windowed);
    state.counters["extra_ms"] = Median(extra);
    state.counters["window_cpu_ms"] = Median(windowCpu);
    state.counters["window_per_bare"] = Median(windowed) / Median(bareMs);
    posix_spawn_file_actions_destroy(&keepCache);
}
BENCHMARK(BM_RunSideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rounds(60));

// The drawing scripts of bench/drawing/ through the window: from executing
// Run to the picture painted on the result page (bench/drawing_speed.sh times
// the same scripts without the window, next to Cairo's own floor).
static void BM_RunDrawingScript(benchmark::State& state) {
    static const char* const kNames[] = {"big_circles", "string_art", "random_lines", "turtle_walk", "small_circles"};
    const std::string name = kNames[state.range(0)];
    state.SetLabel(name);
    std::ifstream in(std::string(VELINTO_SOURCE_DIR) + "/bench/drawing/" + name + ".php", std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PrivateInstall install;
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    Editor(window)->setText(QString::fromUtf8(script.c_str()));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        window.Execute(Action(window, "RunRun1"));
        window.findChild<QLabel*>("ImgResult")->repaint();
        times.push_back(MsSince(start));
        state.SetIterationTime(times.back() / 1000);
        if (Part<QStackedWidget>(window, "PgcMain")->currentIndex() != 1 ||
            window.findChild<QLabel*>("ImgResult")->pixmap().isNull()) {
            state.SkipWithError("no picture shown");
            break;
        }
        window.Execute(Action(window, "RunStop1"));
    }
    state.counters["median_ms"] = Median(times);
    if (answerer.messageBoxes) state.SkipWithError(answerer.lastMessage.toStdString().c_str());
}
BENCHMARK(BM_RunDrawingScript)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(Rounds(10));

// Starting and reaping a child that does nothing, from this process (Qt and a
// window loaded): what the supervisor's start costs next to posix_spawn.
static void BM_ChildStart(benchmark::State& state) {
    PrivateInstall install;
    TFrmMain window(install.exePath());
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        if (state.range(0) == 0) {
            pid_t pid;
            int status;
            if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
        } else if (SuperviseChild({program}, {}) != 0) {
            state.SkipWithError("/bin/true failed");
            break;
        }
    }
}
BENCHMARK(BM_ChildStart)->ArgName("supervised")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Manual time: from Stop asked for (arg 0) or from Stop's own start (arg 1).
static void BM_Stop(benchmark::State& state) {
    const bool fromStopItself = state.range(0) == 1;
    PrivateInstall install;
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    Editor(window)->setText(QStringLiteral("<?php\nwhile (true) {}\n?>"));
    std::vector<double> times;
    for (auto _ : state) {
        constexpr int kDelayMs = 200;  // the interpreter is well into the loop by then
        const auto asked = Clock::now() + std::chrono::milliseconds(kDelayMs);
        Clock::time_point stopStarted;
        bool editorEnabled = false;
        QTimer::singleShot(kDelayMs, Qt::PreciseTimer, &window, [&] {
            stopStarted = Clock::now();
            window.Execute(Action(window, "RunStop1"));
            editorEnabled = Editor(window)->isEnabled();
        });
        window.Execute(Action(window, "RunRun1"));  // returns once the stopped child is reaped
        const auto gone = Clock::now();
        const double ms =
            std::chrono::duration<double, std::milli>(gone - (fromStopItself ? stopStarted : asked)).count();
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        if (!editorEnabled || window.running()) {
            state.SkipWithError("Stop did not bring the editor back");
            break;
        }
    }
    state.counters["median_ms"] = Median(times);
    state.counters["worst_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    if (answerer.messageBoxes) state.SkipWithError(answerer.lastMessage.toStdString().c_str());
}
BENCHMARK(BM_Stop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rounds(30));

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv);
}
