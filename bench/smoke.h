#pragma once
// A smoke run of the benchmarks (VELINTO_BENCH_SMOKE set, not 0): each
// measurement done once, to show that it still builds and runs, as the test
// command does. Its numbers mean nothing.
#include <cstdlib>
#include <string_view>

namespace velinto::bench {

inline bool SmokeRun() {
    const char* value = std::getenv("VELINTO_BENCH_SMOKE");
    return value && *value && std::string_view(value) != "0";
}

// `n` rounds of a measurement, or one in a smoke run.
inline int Rounds(int n) {
    return SmokeRun() ? 1 : n;
}

}  // namespace velinto::bench
