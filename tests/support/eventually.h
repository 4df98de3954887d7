// Waiting for a condition without a fixed sleep: it is looked at every few
// milliseconds until it holds or the deadline passes (a loaded machine may
// be slow; what the tests wait for takes milliseconds).
#pragma once
#include <poll.h>

#include <chrono>

namespace velinto::test {

template <class Condition>
bool Eventually(Condition condition, int ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 5);
    }
    return true;
}

}  // namespace velinto::test
