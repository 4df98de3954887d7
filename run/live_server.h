// The interpreter that runs the live picture's scripts. It is started ahead,
// shut in the sandbox with the live runs' folder as the one place it may
// write, holds the drawing runtime already loaded, and forks a fresh copy of
// itself for each run it is asked for: a run pays neither the interpreter's
// start nor the sandbox's nor loading the runtime.
//
// The program asks on one pipe and learns on another which runs have ended
// (every process of the run gone). When the program closes the requests, or
// dies, the server and every run end.
//
// Nothing but the server can write on its answers' pipe (see live_server.php);
// even so, what comes out of the sandbox is held to what was asked: a line
// that is not the end of a run going, or longer than any such line, ends the
// server, and so does a server that does not tell of a run's end soon after
// it was asked to kill it. The window never waits for it and never spends
// more on its output than the runs asked for explain.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// The longest line the server tells, its line break left out: "ended " and a run's number.
inline constexpr size_t kLiveServerLineMost = 64;
// How long after a kill was asked the server has to tell that the run ended.
inline constexpr int kLiveServerAnswerMs = 500;
// The server's descriptors of the requests and of its answers: neither its
// standard streams nor the first free ones, which the sandbox may take for
// its own (see LiveServer::Start()).
inline constexpr int kLiveServerRequestsFd = 8;
inline constexpr int kLiveServerAnswersFd = 9;

// The one-line PHP program of the server: it waits for requests and, in the
// copy made for a run, runs the temporary script of the run's folder with the
// working directory the request names, as LiveBootstrap() does.
std::string LiveServerBootstrap(const std::string& phpDir);

// One request line: run `number` in `dir` (its folder, holding the temporary
// script) with the working directory `workDir` and `environment` added.
std::string LiveRunRequest(unsigned number, const std::string& dir, const std::string& workDir,
                           const std::vector<std::string>& environment);

// What the server's output told so far.
struct EndedLines {
    std::vector<unsigned> ended;  // the runs that ended, in order
    bool wrong = false;           // a line other than "ended <n>", or longer than kLiveServerLineMost
};

// Reads the lines of `received` in one pass: the runs that ended, up to the
// first wrong line. `pending` keeps an unfinished line for the next call (it
// never grows past kLiveServerLineMost bytes) and is emptied by a wrong one.
EndedLines ParseEndedRuns(std::string& pending, std::string_view received);

class LiveServer {
public:
    // Starts the server, sandboxed, writing only below `runsFolder` and
    // reading the script's folder `readable` (none when empty) but its
    // `hidden` files.
    LiveServer(const std::string& phpDir, const std::string& runsFolder, const std::string& readable = {},
               const std::vector<std::string>& hidden = {});
    // Starts `args` in its place (a test's stand-in): it reads the requests
    // on kLiveServerRequestsFd and tells on kLiveServerAnswersFd.
    explicit LiveServer(const std::vector<std::string>& args);
    ~LiveServer();  // ends the server; see Reaped()
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    bool started() const { return pid_ > 0; }
    // It ended, or was told to: it runs nothing more.
    bool gone() const { return gone_; }
    // Readable when the server told something or ended.
    int outputFd() const { return output_; }

    // Asks for a run or for killing one; false when the server cannot be
    // asked (it ended, or does not read its input).
    bool Run(unsigned number, const std::string& dir, const std::string& workDir,
             const std::vector<std::string>& environment);
    bool Kill(unsigned number);
    // The run was asked for and its end not told (the server may have gone since).
    bool Waiting(unsigned number) const { return asked_.count(number) != 0; }

    // Reads what the server told without waiting: the runs that ended since.
    // Sets `*gone` once the server has ended: every run it had ended with it.
    // A server that told anything but the end of a run it was asked for is
    // ended at once.
    std::vector<unsigned> ReadEnded(bool* gone);

    // Ends the server when a run it was asked to kill has not been told
    // ended within kLiveServerAnswerMs; true when it is gone, now or before.
    bool EndIfSilent();

    // Ends the server and every run. Never waits.
    void End();
    // Reaps the server once it has ended; true when nothing of it is left.
    bool Reaped();

private:
    void Start(const std::vector<std::string>& args);
    bool Send(const std::string& line);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool gone_ = false;
    bool leaderReaped_ = false;
    bool reaped_ = false;
    std::string pending_;
    // The runs asked for whose end is not told yet: when their kill was asked.
    std::map<unsigned, std::optional<std::chrono::steady_clock::time_point>> asked_;
};

}  // namespace velinto
