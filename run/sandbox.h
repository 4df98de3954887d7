// Running the interpreter under the kernel's protection: in a PID namespace
// of its own, so that every process a script starts ends with it, and for
// code that the program runs without being asked, also on a read-only file
// system with one writable folder and no network. Debian's bubblewrap does it.
#pragma once
#include <string>
#include <vector>

namespace velinto {

enum class SandboxKind {
    // A PID namespace of the run's own that dies with the program: when its
    // first process ends, the kernel ends every other process inside.
    PidNamespace,
    // That, plus a read-only file system with one writable folder, a minimal
    // /dev, no network and no capabilities.
    ReadOnly,
};

// Whether bubblewrap is installed and able to start a ReadOnly sandbox here
// (the kernel may refuse unprivileged user namespaces). Probed once and
// remembered; the probe costs a few milliseconds.
bool SandboxAvailable();

// The argument vector that runs `interpreterArgs` inside the sandbox: the
// bubblewrap program, its options, then the interpreter's own arguments,
// unchanged. `writableDir` is the one folder a ReadOnly sandbox may write
// (an empty one gives none); a PidNamespace sandbox ignores it. Only
// meaningful where SandboxAvailable() holds.
std::vector<std::string> SandboxedArguments(SandboxKind kind, const std::vector<std::string>& interpreterArgs,
                                            const std::string& writableDir = {});

// What a ReadOnly sandbox lets a run see besides the system's files.
struct SandboxView {
    std::string writable;  // the run's own folder: bound writable
    std::string readable;  // the script's folder, read-only; empty for none
    // Files inside `readable` the run must not see (a target picture), covered by an empty file.
    std::vector<std::string> hidden;
};

// As above, with the folders and covered files of `view`.
std::vector<std::string> SandboxedArguments(SandboxKind kind, const std::vector<std::string>& interpreterArgs,
                                            const SandboxView& view);

}  // namespace velinto
