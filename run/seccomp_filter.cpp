#include "run/seccomp_filter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace velinto {

namespace {

// Every clone flag that makes a namespace (a time namespace only unshare
// makes: its flag is an exit signal's bit to clone).
constexpr uint64_t kNamespaceFlags[] = {CLONE_NEWNS,  CLONE_NEWUSER, CLONE_NEWPID,   CLONE_NEWNET,
                                        CLONE_NEWUTS, CLONE_NEWIPC,  CLONE_NEWCGROUP};

constexpr const char* kRefused[] = {
    "ptrace",
    "process_vm_readv",
    "process_vm_writev",
    "unshare",
    "setns",
    "mount",
    "umount",
    "umount2",
    "pivot_root",
    "chroot",
    "move_mount",
    "open_tree",
    "fsopen",
    "fsconfig",
    "fsmount",
    "fspick",
    "mount_setattr",
    "keyctl",
    "add_key",
    "request_key",
    "bpf",
    "perf_event_open",
    "userfaultfd",
    "kexec_load",
    "kexec_file_load",
    "init_module",
    "finit_module",
    "delete_module",
    "io_uring_setup",
    "io_uring_enter",
    "io_uring_register",
    "acct",
    "swapon",
    "swapoff",
    "lookup_dcookie",
    "quotactl",
    "quotactl_fd",
    "name_to_handle_at",
    "open_by_handle_at",
    "fanotify_init",
};

constexpr int kStopSignals[] = {SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU};

// A syscall the headers of libseccomp know but this kernel's table may not:
// its rule is left out (negative numbers are pseudo-syscalls).
bool Add(scmp_filter_ctx ctx, uint32_t action, const char* name, std::initializer_list<scmp_arg_cmp> args = {}) {
    const int nr = ::seccomp_syscall_resolve_name(name);
    if (nr == __NR_SCMP_ERROR) return true;
    const int rc = ::seccomp_rule_add_array(ctx, action, nr, static_cast<unsigned>(args.size()), args.begin());
    return rc == 0 || rc == -EDOM;  // EDOM: not on this architecture
}

// The filter as a BPF program, or empty when a rule could not be added or
// the program not exported.
std::string Exported(scmp_filter_ctx ctx, bool ok) {
    std::string program;
    if (ok) {
        const int fd = ::memfd_create("velinto-seccomp", MFD_CLOEXEC);
        if (fd >= 0 && ::seccomp_export_bpf(ctx, fd) == 0) {
            const off_t size = ::lseek(fd, 0, SEEK_END);
            program.resize(size > 0 ? static_cast<size_t>(size) : 0);
            if (size <= 0 || ::pread(fd, program.data(), program.size(), 0) != size) program.clear();
        }
        if (fd >= 0) ::close(fd);
    }
    ::seccomp_release(ctx);
    return program;
}

std::string MakeDeathSignalProgram() {
    scmp_filter_ctx ctx = ::seccomp_init(SCMP_ACT_ALLOW);
    if (ctx == nullptr) return {};
    const uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
    bool ok = Add(ctx, refuse, "prctl", {SCMP_A0(SCMP_CMP_EQ, PR_SET_PDEATHSIG), SCMP_A1(SCMP_CMP_NE, SIGKILL)});
    for (const char* name :
         {"setuid", "setgid", "setreuid", "setregid", "setresuid", "setresgid", "setfsuid", "setfsgid", "setgroups"})
        ok = ok && Add(ctx, refuse, name);
    return Exported(ctx, ok);
}

std::string MakeProgram() {
    scmp_filter_ctx ctx = ::seccomp_init(SCMP_ACT_ALLOW);
    if (ctx == nullptr) return {};
    const uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
    bool ok = true;
    for (const char* name : kRefused) ok = ok && Add(ctx, refuse, name);
    ok = ok && Add(ctx, SCMP_ACT_ERRNO(ENOSYS), "clone3");
    // x86-64's clone has its flags first; the architectures that order them
    // otherwise are not built for.
    for (uint64_t flag : kNamespaceFlags)
        ok = ok && Add(ctx, refuse, "clone", {SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag)});
    // The execution domain may be read (0xffffffff), never changed.
    ok = ok && Add(ctx, refuse, "personality", {SCMP_A0(SCMP_CMP_NE, 0xffffffffu)});
    ok = ok && Add(ctx, refuse, "socket", {SCMP_A0(SCMP_CMP_NE, AF_UNIX)});
    // Typing into a terminal, should one be open; the kernel reads the
    // command as 32 bits.
    ok = ok && Add(ctx, refuse, "ioctl", {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCSTI)});
    for (int sig : kStopSignals) {
        const auto s = static_cast<scmp_datum_t>(sig);
        ok = ok && Add(ctx, refuse, "kill", {SCMP_A1(SCMP_CMP_EQ, s)}) &&
             Add(ctx, refuse, "tkill", {SCMP_A1(SCMP_CMP_EQ, s)}) &&
             Add(ctx, refuse, "tgkill", {SCMP_A2(SCMP_CMP_EQ, s)}) &&
             Add(ctx, refuse, "rt_sigqueueinfo", {SCMP_A1(SCMP_CMP_EQ, s)}) &&
             Add(ctx, refuse, "rt_tgsigqueueinfo", {SCMP_A2(SCMP_CMP_EQ, s)}) &&
             Add(ctx, refuse, "pidfd_send_signal", {SCMP_A1(SCMP_CMP_EQ, s)});
    }
    return Exported(ctx, ok);
}

}  // namespace

const std::string& SeccompProgram() {
    static const std::string program = MakeProgram();
    return program;
}

const std::string& DeathSignalProgram() {
    static const std::string program = MakeDeathSignalProgram();
    return program;
}

int SeccompProgramFd() {
    const std::string& program = SeccompProgram();
    if (program.empty()) return -1;
    const int fd = ::memfd_create("velinto-seccomp", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (::write(fd, program.data(), program.size()) != static_cast<ssize_t>(program.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace velinto
