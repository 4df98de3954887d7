// Start-up from process start to the main window mapped on the X server, for
// two programs taken in turns (so both meet the same load), without polling:
// the timer listens for the map on the root window before it starts each one.
// usage: startup_timer <runs> <program A> <program B>
// Prints each program's median and minimum in ms and the ratio B/A of the medians.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median.h"

using velinto::bench::Median;

namespace {

long WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (count == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Starts the program and returns the ms until a window of its own is mapped, or -1.
double TimeOne(Display* display, const char* program) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);  // drops events of earlier runs
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    double ms = -1;
    while (ms < 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && WindowPid(display, event.xmap.window) == pid)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <runs> <program A> <program B>\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> times[2];
    for (int i = 0; i < runs + 2; ++i) {
        for (int p = 0; p < 2; ++p) {
            const double ms = TimeOne(display, argv[2 + p]);
            if (ms < 0) {
                std::fprintf(stderr, "%s ended without a window\n", argv[2 + p]);
                return 1;
            }
            if (i >= 2) times[p].push_back(ms);  // two warm-up rounds
        }
    }
    for (int p = 0; p < 2; ++p)
        std::printf("%-50s median %7.1f ms  min %7.1f ms  (%d runs)\n", argv[2 + p], Median(times[p]),
                    *std::min_element(times[p].begin(), times[p].end()), runs);
    std::printf("ratio B/A of the medians: %.2f\n", Median(times[1]) / Median(times[0]));
    XCloseDisplay(display);
    return 0;
}
