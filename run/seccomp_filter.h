// The system calls a sandboxed run is refused, as a seccomp program that
// bubblewrap loads before it starts the interpreter. The interpreter, the
// drawing runtime and a script's own native code through FFI all run under
// it; what it refuses needs no privilege otherwise, so the file system and
// the dropped capabilities alone would not stop it:
// - reaching into another process: ptrace, process_vm_readv/writev;
// - new namespaces (unshare, setns, clone with a namespace flag; clone3,
//   whose flags sit in memory a filter cannot read, is said not to exist, so
//   the C library falls back to clone) and mounts of any kind;
// - the kernel's rarely used and often attacked parts: keyrings, bpf,
//   perf events, userfaultfd, io_uring, module and kexec loading, changes of
//   the execution domain (personality);
// - sockets of any family but AF_UNIX (the run has no network anyway; only
//   local sockets are left, and the sandbox shows it none of the session's);
// - typing into a terminal (TIOCSTI);
// - stopping a process with a signal (SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU):
//   a run that stops the live server would freeze the live picture.
// Refused calls fail with EPERM (clone3 with ENOSYS); system calls of another
// architecture end the process.
#pragma once
#include <string>

namespace velinto {

// The filter as a classic BPF program, made once; empty when libseccomp
// cannot make it here.
const std::string& SeccompProgram();

// A fresh descriptor to read SeccompProgram() from, from its start, for
// bubblewrap's --seccomp; not closed on exec only once the starter keeps it.
// -1 when there is no program.
int SeccompProgramFd();

// The filter of a supervised run (F9's), whose first process the PID
// namespace hangs on and which dies with the program by its death signal:
// the run may neither clear that signal nor change it (prctl
// PR_SET_PDEATHSIG with anything but SIGKILL) nor change its user or groups
// (which clears it too). Refused calls fail with EPERM. Empty when
// libseccomp cannot make it here.
const std::string& DeathSignalProgram();

}  // namespace velinto
