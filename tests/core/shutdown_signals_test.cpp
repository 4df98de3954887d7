#include "app/shutdown_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

using namespace velinto;

namespace {

// Each signal that ends a session arrives on the pipe instead of ending the process.
TEST(ShutdownSignals, ArriveOnThePipeInOrder) {
    const int fd = CatchShutdownSignals();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(TakeShutdownSignal(fd), 0);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ASSERT_EQ(::raise(sig), 0);
    struct pollfd ready {
        fd, POLLIN, 0
    };
    ASSERT_EQ(::poll(&ready, 1, 0), 1);
    EXPECT_EQ(TakeShutdownSignal(fd), SIGTERM);
    EXPECT_EQ(TakeShutdownSignal(fd), SIGHUP);
    EXPECT_EQ(TakeShutdownSignal(fd), SIGINT);
    EXPECT_EQ(TakeShutdownSignal(fd), 0);
}

}  // namespace
