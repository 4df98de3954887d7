#include "app/process_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace velinto {

bool ReadProcessStat(pid_t pid, ProcessStat& stat) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    // The command's name, in parentheses, may hold anything: the fields follow the last ')'.
    const char* p = std::strrchr(text, ')');
    if (!p) return false;
    int ppid = 0, pgid = 0;
    char state = 0;
    if (std::sscanf(p + 1, " %c %d %d", &state, &ppid, &pgid) != 3) return false;
    // Field 22, the start time, is the 20th after the name.
    for (int field = 0; field < 20 && p; ++field) p = std::strchr(p + 1, ' ');
    unsigned long long start = 0;
    if (!p || std::from_chars(p + 1, text + n, start).ec != std::errc()) return false;
    stat = {pid, ppid, pgid, state, start};
    return true;
}

}  // namespace velinto
