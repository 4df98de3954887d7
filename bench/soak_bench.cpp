// A soak run, not a timed benchmark: 1,000 runs in a row through the real
// window, every third one stopped at a random moment (while the interpreter
// starts, draws, writes the picture, or just after the picture is shown: up to
// 1.1 times as long as the last run of that script that was not stopped took); every
// other script leaves a background program running. Counts what a leak would
// leave: descriptors of this process, its child processes, the background
// programs, files below tmp/ (where the runs of an untitled script work), and
// the resident memory, after the first 20 runs and at the end.
// usage: soak_bench [runs]   (under a display or QT_QPA_PLATFORM=offscreen)
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "app/process_stat.h"
#include "bench/bench_window.h"
#include "run/code_cache.h"
#include "ui/frm_main.h"

using namespace velinto::bench;
namespace fs = std::filesystem;

namespace {

const char* const kDrawing =
    "<?php\nsize(300, 200);\nbackground('white');\nfor ($i = 0; $i < 200; $i++) {\n"
    "fill(rgb($i, 100, 255 - $i));\ncircle(rand(0, 300), rand(0, 200), 15);\n}\n?>";
const char* const kWithBackground =
    "<?php\nexec('sleep 4321 > /dev/null 2>&1 &');\nsize(300, 200);\nbackground('white');\n"
    "fill('red');\ncircle(150, 100, 80);\n?>";

int CountEntries(const fs::path& dir) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

// What is not a folder anywhere below tmp/: the window's runs work in its
// instance's folder there (tmp/<process>.<start>.<n>/), which stays while the
// window is open.
// The files below `tmp`, but the compiled runtime an instance keeps for its
// runs (it lasts as long as the instance, by design).
int CountFiles(const fs::path& tmp) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::recursive_directory_iterator(tmp, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().filename() == velinto::kCodeCacheFolder) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory(ec) || it->is_symlink(ec)) ++n;
    }
    return n;
}

// Whether `dir` is `tmp` or lies below it.
bool Inside(const fs::path& dir, const fs::path& tmp) {
    const auto [end, _] = std::mismatch(tmp.begin(), tmp.end(), dir.begin(), dir.end());
    return end == tmp.end();
}

// Processes whose parent is this one, and the background programs of this
// soak's scripts: those working below its tmp/ (a soak running beside this
// one has its own).
std::pair<int, int> CountProcesses(const fs::path& tmp) {
    int children = 0, background = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        velinto::ProcessStat stat;
        if (velinto::ReadProcessStat(static_cast<pid_t>(std::stol(name)), stat) && stat.ppid == ::getpid()) ++children;
        std::ifstream cmd(entry.path() / "cmdline");
        std::string cmdline((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
        if (cmdline == std::string("sleep\0"
                                   "4321\0",
                                   11) &&
            Inside(fs::read_symlink(entry.path() / "cwd", ec), tmp) && !ec)
            ++background;
    }
    return {children, background};
}

long RssKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Snapshot {
    int fds, children, background, tmpFiles;
    long rssKb;
};

Snapshot Take(const PrivateInstall& install) {
    const auto [children, background] = CountProcesses(install.tmpDir());
    return {CountEntries("/proc/self/fd"), children, background, CountFiles(install.tmpDir()), RssKb()};
}

void Print(const char* when, const Snapshot& s) {
    std::printf("%-22s fds %3d  children %d  background programs %d  files in tmp/ %d  RSS %ld kB\n", when, s.fds,
                s.children, s.background, s.tmpFiles, s.rssKb);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    PrivateInstall install;
    TFrmMain window(install.exePath());
    window.show();
    WaitExposed(window);
    ModalAnswerer answerer;
    std::mt19937 random(20261215);
    double lastRunMs[2] = {150, 150};  // per script: the last unstopped run, for where to stop the next

    int pictures = 0, stopped = 0, stoppedAfterPicture = 0, failures = 0;
    Snapshot early{};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        const int script = i % 2;
        Editor(window)->setText(QString::fromUtf8(script ? kWithBackground : kDrawing));
        // The editor's undo history would grow by the whole text every run.
        Editor(window)->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        if (i % 3 == 0) {
            bool fired = false;
            std::uniform_int_distribution<int> stopAfterMs(0, static_cast<int>(lastRunMs[script] * 1.1));
            QTimer::singleShot(stopAfterMs(random), Qt::PreciseTimer, &window, [&] {
                if (window.running() && Part<QStackedWidget>(window, "PgcMain")->currentIndex() == 1)
                    ++stoppedAfterPicture;
                window.Execute(Action(window, "RunStop1"));
                fired = true;
            });
            window.Execute(Action(window, "RunRun1"));
            while (!fired) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            ++stopped;
        } else {
            const auto runStart = std::chrono::steady_clock::now();
            window.Execute(Action(window, "RunRun1"));
            lastRunMs[script] = MsSince(runStart);
            if (Part<QStackedWidget>(window, "PgcMain")->currentIndex() == 1 &&
                window.findChild<QLabel*>("ImgResult")->pixmap().width() == 300)
                ++pictures;
            else
                ++failures;
            window.Execute(Action(window, "RunStop1"));
        }
        if (window.running() || !Editor(window)->isEnabled()) ++failures;
        // Back in the program's event loop between two commands, objects whose
        // deletion was deferred (Qt's zero-length layout animations) go; this
        // loop runs outside any event loop, where they would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i + 1 == 20 || (i + 1) % 250 == 0) {
            QApplication::processEvents();
            const Snapshot now = Take(install);
            if (i + 1 == 20) early = now;
            std::printf("after %4d runs: RSS %ld kB, heap in use %zu kB, fds %d\n", i + 1, now.rssKb,
                        static_cast<size_t>(mallinfo2().uordblks / 1024), now.fds);
            std::fflush(stdout);
        }
    }
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A killed background program takes a moment to go: 10 s at most.
    Snapshot end = Take(install);
    for (int i = 0; i < 1000 && (end.children || end.background); ++i) {
        ::usleep(10 * 1000);
        end = Take(install);
    }

    std::printf(
        "%d runs in %.0f s: %d pictures shown, %d stopped (%d of them after the picture), "
        "%d failures, %d error boxes%s%s\n",
        runs, seconds, pictures, stopped, stoppedAfterPicture, failures, answerer.messageBoxes,
        answerer.messageBoxes ? ", the last: " : "", answerer.lastMessage.toLocal8Bit().constData());
    Print("after 20 runs:", early);
    Print("at the end:", end);
    const bool leaked = end.fds != early.fds || end.children || end.background || end.tmpFiles;
    std::printf("%s\n", leaked || failures || answerer.messageBoxes ? "LEAK OR FAILURE" : "nothing left behind");
    return leaked || failures ? 1 : 0;
}
