// The CPU time of one supervised run of a program (its start, its end, the
// look for what it left running), the supervisor's and the child's together:
// on a loaded machine the wall time is mostly waiting for a core, the CPU
// time is what a run costs. Usage: supervised_cpu RUNS PROGRAM [ARGS...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cpu_time.h"
#include "run/supervisor.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> program(argv + 2, argv + argc);
    velinto::SuperviseChild(program, {});  // the first run finds out what the kernel allows
    const double start = CpuMs();
    for (int i = 0; i < runs; ++i)
        if (velinto::SuperviseChild(program, {}) != 0) {
            std::fprintf(stderr, "the program failed\n");
            return 1;
        }
    std::printf("%.2f ms CPU per run\n", (CpuMs() - start) / runs);
}
