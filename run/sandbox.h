// Running the interpreter under the kernel's protection: in a PID namespace
// of its own, so that every process a script starts ends with it, and for
// code that the program runs without being asked, also walled in: it sees
// the system's programs and libraries but nothing of the user's, writes one
// folder, has no network, no capabilities, a reduced set of system calls and
// bounded resources. Debian's bubblewrap builds the walls.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velinto {

// What a sandbox shows of the user's files.
struct SandboxView {
    std::string writable;  // the run's own folder: bound writable; empty for none
    std::string readable;  // the script's folder, read-only; empty for none
    // Files inside `readable` the run must not see (a target picture): each
    // covered by the null device, which the run cannot open.
    std::vector<std::string> hidden;
    std::vector<std::string> environment = {};  // the run's own variables ("NAME=value"), besides the fixed ones
};

// The descriptor a sandbox reads its system-call filter from: its
// starter (StartSandboxed) puts a copy of SeccompProgramFd() there.
inline constexpr int kSandboxFilterFd = 3;

// The resources of every process in a sandbox. A file may be
// larger than the largest picture the runtime writes (4000 by 4000 pixels,
// RGBA, stored uncompressed: 64 MB), no more: it bounds what one file can
// fill the run's folder with.
inline constexpr uint64_t kSandboxAddressSpace = uint64_t{1} << 30;
inline constexpr uint64_t kSandboxFileSize = uint64_t{80} << 20;
inline constexpr uint64_t kSandboxTmpfsSize = uint64_t{64} << 20;  // each private /tmp, /run, /dev/shm...
// Set by the run's own process once the runtime is loaded (LiveRunStatements):
// a long-lived server's CPU time adds up, a run's starts at 0 when it is forked.
inline constexpr int kSandboxCpuSeconds = 10;
// Processes of the sandbox's user in the sandbox's own user namespace. The
// kernel does not count the superuser's: as root, only the PID namespace and
// the other limits bound a run that forks without end.
inline constexpr int kSandboxProcesses = 64;

// Whether bubblewrap is installed and able to start a sandbox here
// with every wall (the kernel may refuse unprivileged user namespaces).
// Probed once and remembered; the probe costs a few milliseconds.
bool SandboxAvailable();

// The argument vector that runs `interpreterArgs` inside the sandbox: the
// bubblewrap program, its options, then the interpreter's own arguments,
// unchanged. It binds only
// what the interpreter needs, rather than the whole tree with the user's
// places covered (a home may be anywhere, other users' and mounted disks
// too): /usr and the links into it, /etc without what is not for everyone to
// read, the fontconfig cache, the interpreter's folder, then `view`'s
// folders; private, size-bounded /tmp, /var/tmp, /run, /dev/shm; a fresh
// /dev and /proc; an environment of a fixed list (PATH, LANG, HOME in the
// writable folder, PHP_INI_SCAN_DIR empty) and `view.environment`; namespaces
// of its own for users (no further ones), processes, network, IPC, host name
// and cgroups; no capabilities;
// the filter of run/seccomp_filter.h at kSandboxFilterFd; it dies with its
// starter. Only meaningful where SandboxAvailable() holds.
std::vector<std::string> SandboxedArguments(const std::vector<std::string>& interpreterArgs,
                                            const SandboxView& view = {});

// Starts SandboxedArguments() in a session of its own (no
// controlling terminal to type into; the session's group holds every
// process of the sandbox), with
// the filter it reads, killed when this thread dies, the limits above on
// address space and file size. Its standard input and output are `input` and
// `output` where given (>= 0), /dev/null otherwise. Returns its process id, or
// -1 when it could not start.
pid_t StartSandboxed(const std::vector<std::string>& args, int input = -1, int output = -1);

// The PHP statement that sets a run's limits on CPU time and processes from
// inside the sandbox (see kSandboxCpuSeconds, kSandboxProcesses); it ends the
// run when the kernel refuses them.
std::string SandboxLimitsStatement();

}  // namespace velinto
