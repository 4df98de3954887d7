// How many bytes this thread has read so far, as the kernel counts what
// read() and pread() handed over (rchar in /proc/thread-self/io): the
// difference around a call bounds what the call read, whatever the clock
// says. Files mapped into memory are not counted. Nothing when the count
// cannot be read.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace velinto::test {

inline std::optional<std::uint64_t> BytesReadByThisThread() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

// The bytes this thread read while `work` ran.
template <class Work>
std::uint64_t BytesReadBy(Work&& work) {
    const std::optional<std::uint64_t> before = BytesReadByThisThread();
    work();
    const std::optional<std::uint64_t> after = BytesReadByThisThread();
    return before && after ? *after - *before : UINT64_MAX;
}

}  // namespace velinto::test
