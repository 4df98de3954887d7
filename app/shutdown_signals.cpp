/*
 * Turns SIGTERM, SIGHUP and SIGINT into bytes on a non-blocking pipe: CatchShutdownSignals makes
 * the pipe, keeps its write end in gWriteFd for the handler and installs the handler, and the
 * event loop reads the signals back with TakeShutdownSignal.
 */
#include "app/shutdown_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace velinto {

namespace {

int gWriteFd = -1;

void OnShutdownSignal(int sig) {
    // The write may change errno, and the interrupted code could still be reading errno.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t put = ::write(gWriteFd, &byte, 1);  // a full pipe already has one waiting
    errno = saved;
}

}  // namespace

int CatchShutdownSignals() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    gWriteFd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
    return fds[0];
}

int TakeShutdownSignal(int fd) {
    unsigned char byte = 0;
    ssize_t got;
    while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1 ? byte : 0;
}

}  // namespace velinto
