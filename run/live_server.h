// The interpreter that runs the live picture's scripts. It is started ahead,
// shut in the sandbox with the live runs' folder as the one place it may
// write, holds the drawing runtime already loaded, and forks a fresh copy of
// itself for each run it is asked for: a run pays neither the interpreter's
// start nor the sandbox's nor loading the runtime.
//
// The program asks on the server's standard input and learns on its standard
// output which runs have ended (every process of the run gone). When the
// program closes the server's input, or dies, the server and every run end.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// The one-line PHP program of the server: it waits for requests and, in the
// copy made for a run, runs the temporary script of the run's folder with the
// working directory the request names, as LiveBootstrap() does.
std::string LiveServerBootstrap(const std::string& phpDir);

// One request line: run `number` in `dir` (its folder, holding the temporary
// script) with the working directory `workDir` and `environment` added.
std::string LiveRunRequest(unsigned number, const std::string& dir, const std::string& workDir,
                           const std::vector<std::string>& environment);

// What the server's output told so far: the runs that ended, in order.
// `pending` keeps an unfinished line for the next call.
std::vector<unsigned> ParseEndedRuns(std::string& pending, std::string_view received);

class LiveServer {
public:
    // Starts the server, sandboxed, writing only below `runsFolder` and
    // reading the script's folder `readable` (none when empty) but its
    // `hidden` files.
    LiveServer(const std::string& phpDir, const std::string& runsFolder, const std::string& readable = {},
               const std::vector<std::string>& hidden = {});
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

    // Reads what the server told without waiting: the runs that ended since.
    // Sets `*gone` once the server has ended: every run it had ended with it.
    std::vector<unsigned> ReadEnded(bool* gone);

    // Ends the server and every run. Never waits.
    void End();
    // Reaps the server once it has ended; true when nothing of it is left.
    bool Reaped();

private:
    bool Send(const std::string& line);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool gone_ = false;
    bool leaderReaped_ = false;
    bool reaped_ = false;
    std::string pending_;
};

}  // namespace velinto
