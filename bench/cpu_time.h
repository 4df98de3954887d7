// The CPU time this process and its ended children have used so far, in
// milliseconds: what a run costs the machine, whatever else it is doing.
#pragma once
#include <sys/resource.h>

inline double CpuMs() {
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](timeval t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}
