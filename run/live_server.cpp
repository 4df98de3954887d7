#include "run/live_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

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
           "inc/kavo/live_server.php');KavoLiveServer::serve(true);" +
           LiveRunStatements("KavoLiveServer::folder()", "KavoLiveServer::workDir()", phpDir);
}

std::string LiveRunRequest(unsigned number, const std::string& dir, const std::string& workDir,
                           const std::vector<std::string>& environment) {
    std::string line = "run ";
    line.append(std::to_string(number)).append(" ").append(Hex(dir)).append(" ").append(Hex(workDir));
    for (const std::string& entry : environment) line.append(" ").append(Hex(entry));
    return line.append("\n");
}

std::vector<unsigned> ParseEndedRuns(std::string& pending, std::string_view received) {
    pending.append(received);
    std::vector<unsigned> ended;
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(pending.data() + start, end - start);
        constexpr std::string_view kEnded = "ended ";
        unsigned number = 0;
        if (line.starts_with(kEnded)) {
            const char* first = line.data() + kEnded.size();
            const char* last = line.data() + line.size();
            const auto [at, ec] = std::from_chars(first, last, number);
            if (ec == std::errc() && at == last) ended.push_back(number);
        }
    }
    pending.erase(0, start);
    return ended;
}

LiveServer::LiveServer(const std::string& phpDir, const std::string& runsFolder, const std::string& readable,
                       const std::vector<std::string>& hidden) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    const SandboxView view{runsFolder, readable, hidden};
    const std::vector<std::string> args =
        SandboxedArguments(SandboxKind::ReadOnly, InterpreterArguments(phpDir, LiveServerBootstrap(phpDir)), view);
    pid_ = StartSandboxed(args, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // Neither side ever blocks the window: a server that stops reading is
    // ended, and its output is read as it comes.
    ::fcntl(input_, F_SETFL, O_NONBLOCK);
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
    if (pid_ <= 0) gone_ = true;
}

LiveServer::~LiveServer() {
    End();
    Reaped();
    if (output_ >= 0) ::close(output_);
}

bool LiveServer::Send(const std::string& line) {
    if (gone_ || input_ < 0) return false;
    ssize_t written;
    while ((written = ::write(input_, line.data(), line.size())) < 0 && errno == EINTR) {
    }
    if (written == static_cast<ssize_t>(line.size())) return true;
    // Half a request would be read as another: a server that cannot take a
    // whole one is of no further use.
    End();
    return false;
}

bool LiveServer::Run(unsigned number, const std::string& dir, const std::string& workDir,
                     const std::vector<std::string>& environment) {
    return Send(LiveRunRequest(number, dir, workDir, environment));
}

bool LiveServer::Kill(unsigned number) {
    return Send("kill " + std::to_string(number) + "\n");
}

std::vector<unsigned> LiveServer::ReadEnded(bool* gone) {
    std::vector<unsigned> ended;
    char buffer[4096];
    while (output_ >= 0) {
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got > 0) {
            for (unsigned number : ParseEndedRuns(pending_, std::string_view(buffer, static_cast<size_t>(got))))
                ended.push_back(number);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) End();
        break;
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
