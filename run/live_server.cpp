#include "run/live_server.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "run/bootstrap.h"
#include "run/live_run.h"
#include "run/sandbox.h"

namespace velinto {

namespace {

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

std::string LiveServerBootstrap(const std::string& phpDir) {
    // The server's own warnings go nowhere; each run names its own log.
    return "ini_set('error_log', '/dev/null');require('" + EscapeSingleQuoted(phpDir) +
           "inc/kavo/live_server.php');KavoLiveServer::serve(true, " + std::to_string(kLiveServerRequestsFd) + ", " +
           std::to_string(kLiveServerAnswersFd) + ");" +
           LiveRunStatements("KavoLiveServer::folder()", "KavoLiveServer::workDir()", phpDir);
}

std::string LiveRunRequest(unsigned number, const std::string& dir, const std::string& workDir,
                           const std::vector<std::string>& environment) {
    std::string line = "run ";
    line.append(std::to_string(number)).append(" ").append(Hex(dir)).append(" ").append(Hex(workDir));
    for (const std::string& entry : environment) line.append(" ").append(Hex(entry));
    return line.append("\n");
}

namespace {

bool EndedNumber(std::string_view line, unsigned& number) {
    constexpr std::string_view kEnded = "ended ";
    if (!line.starts_with(kEnded)) return false;
    const char* first = line.data() + kEnded.size();
    const char* last = line.data() + line.size();
    const auto [at, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && at == last && first != last;
}

// The server's requests and answers do not go on its standard streams: the
// sandbox's first process keeps its own standard streams open, and a run
// could reach them through /proc/1/fd. That process closes every other
// descriptor it is given, so pipes on other descriptors are the server's
// alone. The shell moves them there and starts the sandbox in its place.
std::string OnServerDescriptors() {
    return "exec " + std::to_string(kLiveServerRequestsFd) + "<&0 " + std::to_string(kLiveServerAnswersFd) +
           ">&1 0</dev/null 1>/dev/null; exec \"$@\"";
}

}  // namespace

EndedLines ParseEndedRuns(std::string& pending, std::string_view received) {
    EndedLines lines;
    while (!received.empty()) {
        const size_t end = received.find('\n');
        const std::string_view piece = received.substr(0, end);
        if (pending.size() + piece.size() > kLiveServerLineMost) {
            lines.wrong = true;
            break;
        }
        pending.append(piece);
        if (end == std::string_view::npos) return lines;
        unsigned number = 0;
        if (!EndedNumber(pending, number)) {
            lines.wrong = true;
            break;
        }
        lines.ended.push_back(number);
        pending.clear();
        received.remove_prefix(end + 1);
    }
    if (lines.wrong) pending.clear();
    return lines;
}

LiveServer::LiveServer(const std::string& phpDir, const std::string& runsFolder, const std::string& readable,
                       const std::vector<std::string>& hidden) {
    Start(SandboxedArguments(InterpreterArguments(phpDir, LiveServerBootstrap(phpDir)),
                             SandboxView{runsFolder, readable, hidden}));
}

LiveServer::LiveServer(const std::vector<std::string>& args) {
    Start(args);
}

void LiveServer::Start(const std::vector<std::string>& args) {
    gone_ = true;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    std::vector<std::string> shell{"/bin/sh", "-c", OnServerDescriptors(), "velinto-live-server"};
    shell.insert(shell.end(), args.begin(), args.end());
    pid_ = StartSandboxed(shell, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // Neither side ever blocks the window: a server that stops reading is
    // ended, and its output is read as it comes.
    ::fcntl(input_, F_SETFL, O_NONBLOCK);
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
    gone_ = pid_ <= 0;
}

LiveServer::~LiveServer() {
    End();
    Reaped();
    if (output_ >= 0) ::close(output_);
}

bool LiveServer::Send(const std::string& line) {
    if (gone_ || input_ < 0) return false;
    // A server that died since has no reader left on its pipe: the write
    // fails, and the SIGPIPE that would end the program is taken back here.
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    ssize_t written;
    while ((written = ::write(input_, line.data(), line.size())) < 0 && errno == EINTR) {
    }
    if (written < 0 && errno == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec now{};
        while (::sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (written == static_cast<ssize_t>(line.size())) return true;
    // Half a request would be read as another: a server that cannot take a
    // whole one is of no further use.
    End();
    return false;
}

bool LiveServer::Run(unsigned number, const std::string& dir, const std::string& workDir,
                     const std::vector<std::string>& environment) {
    if (asked_.count(number) || !Send(LiveRunRequest(number, dir, workDir, environment))) return false;
    asked_.emplace(number, std::nullopt);
    return true;
}

bool LiveServer::Kill(unsigned number) {
    const auto run = asked_.find(number);
    if (run == asked_.end() || run->second) return !gone_;  // ended already, or asked before
    run->second = std::chrono::steady_clock::now();
    return Send("kill " + std::to_string(number) + "\n");
}

bool LiveServer::EndIfSilent() {
    if (gone_) return true;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [number, killed] : asked_) {
        if (killed && now - *killed > std::chrono::milliseconds(kLiveServerAnswerMs)) {
            End();  // stopped, or too slow to be of use: its runs end with it
            return true;
        }
    }
    return false;
}

std::vector<unsigned> LiveServer::ReadEnded(bool* gone) {
    std::vector<unsigned> ended;
    char buffer[4096];
    // Every line must end a run asked for, and none is longer than
    // kLiveServerLineMost: what the runs asked for explains a few hundred
    // bytes at most, and anything more ends the server before the next read.
    while (!gone_ && output_ >= 0) {
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;  // nothing more for now
        if (got == 0) {
            End();
            break;
        }
        EndedLines lines = ParseEndedRuns(pending_, std::string_view(buffer, static_cast<size_t>(got)));
        for (unsigned number : lines.ended) {
            if (asked_.erase(number) == 0) {  // no run of that number is waiting
                lines.wrong = true;
                break;
            }
            ended.push_back(number);
        }
        if (lines.wrong) End();
    }
    if (gone) *gone = gone_;
    return ended;
}

void LiveServer::End() {
    if (input_ >= 0) {
        ::close(input_);  // the server ends every run and itself
        input_ = -1;
    }
    // The sandbox's processes are in the server's group; when its first
    // process dies, the kernel ends everything in its process namespace.
    if (pid_ > 0 && !reaped_) ::kill(-pid_, SIGKILL);
    gone_ = true;
}

bool LiveServer::Reaped() {
    if (pid_ <= 0 || reaped_) return true;
    int status = 0;
    if (!leaderReaped_) {
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == 0 || (got < 0 && errno == EINTR)) return false;
        leaderReaped_ = true;
    }
    // The sandbox's inner process may have come back to this process when it
    // outlived its first one for a moment; it is still in the group.
    for (;;) {
        const pid_t got = ::waitpid(-pid_, &status, WNOHANG);
        if (got == 0) return false;
        if (got < 0 && errno != EINTR) break;
    }
    reaped_ = true;
    return true;
}

}  // namespace velinto
