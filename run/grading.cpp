#include "run/grading.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>

#include "app/delete_tree.h"
#include "app/file_io.h"
#include "app/safe_file.h"
#include "editor/script_file.h"
#include "run/picture_score.h"
#include "run/script_run.h"

namespace velinto {

namespace {

constexpr size_t kMaxResultText = 4096;  // a report's first line is cut there

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() > kMaxResultText) line.resize(kMaxResultText);
    return line;
}

std::string Seconds(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
}

GradeResult RunInFolder(const std::string& scriptBytes, const std::string& folder, const DecodedPicture& target,
                        const GradeSettings& settings) {
    RunFiles files{folder, folder, settings.phpDir, settings.phpDir, folder, folder};
    const ScriptRun run(files);
    // The text as the editor holds an opened file, written as Run writes it.
    const ScriptText script = ParseScript(scriptBytes);
    run.WriteScript(SerializeScript(script.lines, script.style), {});
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(settings.timeLimitSeconds));
    bool timedOut = false;
    SupervisorHooks hooks;
    hooks.running = [&] {
        timedOut = std::chrono::steady_clock::now() >= deadline;
        return !timedOut;
    };
    const int exitCode = run.Supervise(hooks, [] { return std::string(); });
    GradeResult result;
    if (timedOut) {
        result.kind = GradeResult::Kind::TimedOut;
        result.text = "Stopped after " + Seconds(settings.timeLimitSeconds) + " s: the script did not end";
        return result;
    }
    RunOutcome outcome = run.Collect();
    switch (outcome.kind) {
        case RunOutcome::Kind::Picture: {
            const PictureScore score = ScorePicture(outcome.picture, target);
            result.kind = GradeResult::Kind::Scored;
            result.percent = score.Percent();
            result.text = score.Sentence();
            break;
        }
        case RunOutcome::Kind::Report: {
            // The first error, where the learner looks for it.
            result.kind = GradeResult::Kind::Failed;
            const std::vector<ErrorEntry>& entries = outcome.report.entries;
            if (entries.empty())
                result.text = "The run reported an error";
            else if (entries[0].inScript)
                result.text = "Line " + entries[0].line + ": " + FirstLine(entries[0].text);
            else
                result.text =
                    FirstLine(entries[0].file) + " line " + entries[0].line + ": " + FirstLine(entries[0].text);
            break;
        }
        case RunOutcome::Kind::Error:
            // With no picture and no log the interpreter did not start.
            result.kind = exitCode == -1 ? GradeResult::Kind::NotRun : GradeResult::Kind::Failed;
            result.text = FirstLine(outcome.message);
            break;
    }
    return result;
}

// One grade as bytes on a pipe: the kind, the percent, the text.
std::string Serialize(const GradeResult& result) {
    return std::to_string(static_cast<int>(result.kind)) + ' ' + std::to_string(result.percent) + ' ' + result.text;
}

GradeResult Deserialize(const std::string& bytes) {
    GradeResult result;
    int kind = -1, percent = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "%d %d %n", &kind, &percent, &used) < 2 || kind < 0 ||
        kind > static_cast<int>(GradeResult::Kind::NotRun)) {
        result.text = "The grading of this script failed";
        return result;
    }
    result.kind = static_cast<GradeResult::Kind>(kind);
    result.percent = percent;
    result.text = bytes.substr(static_cast<size_t>(used));
    return result;
}

struct Worker {
    size_t index;
    int pipe;
    std::string bytes;
};

// Starts a process that grades one script and writes its grade to a pipe.
bool StartWorker(const std::string& script, const DecodedPicture& target, const GradeSettings& settings, size_t index,
                 std::map<pid_t, Worker>& workers) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (::getppid() != parent) ::_exit(1);
        ::close(ends[0]);
        std::string bytes;
        try {
            bytes = Serialize(GradeScript(script, target, settings));
        } catch (...) {
        }
        WriteAll(ends[1], bytes);
        ::_exit(0);  // nothing of the parent's is flushed or destroyed twice
    }
    ::close(ends[1]);
    workers.emplace(pid, Worker{index, ends[0], {}});
    return true;
}

}  // namespace

GradeResult GradeScript(const std::string& scriptPath, const DecodedPicture& target, const GradeSettings& settings) {
    GradeResult result;
    std::string bytes;
    try {
        bytes = ReadFileBytes(scriptPath);
    } catch (const std::exception& e) {
        result.text = e.what();
        return result;
    }
    std::string folder = settings.workDir + "velinto-grade-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        result.text = CannotCreateMessage(folder, errno);
        return result;
    }
    folder += '/';
    try {
        result = RunInFolder(bytes, folder, target, settings);
    } catch (const std::exception& e) {
        result = {};
        result.text = e.what();
    }
    try {
        DeleteTree(folder);
    } catch (...) {
    }
    return result;
}

void GradeScripts(const std::vector<std::string>& scripts, const DecodedPicture& target, const GradeSettings& settings,
                  const std::function<void(size_t, const GradeResult&)>& done) {
    std::vector<GradeResult> results(scripts.size());
    std::vector<bool> graded(scripts.size(), false);
    std::map<pid_t, Worker> workers;
    size_t next = 0, reported = 0;
    const unsigned jobs = settings.jobs == 0 ? 1 : settings.jobs;
    while (reported < scripts.size()) {
        while (next < scripts.size() && workers.size() < jobs) {
            if (!StartWorker(scripts[next], target, settings, next, workers)) {
                results[next] = GradeScript(scripts[next], target, settings);  // no process: grade it here
                graded[next] = true;
            }
            ++next;
        }
        if (!workers.empty()) {
            std::vector<pollfd> fds;
            for (const auto& [pid, worker] : workers) fds.push_back({worker.pipe, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
            size_t f = 0;
            for (auto it = workers.begin(); it != workers.end(); ++f) {
                Worker& worker = it->second;
                if (fds[f].revents == 0) {
                    ++it;
                    continue;
                }
                char buffer[4096];
                const ssize_t got = ::read(worker.pipe, buffer, sizeof buffer);
                if (got > 0) {
                    worker.bytes.append(buffer, static_cast<size_t>(got));
                    ++it;
                    continue;
                }
                if (got < 0 && errno == EINTR) {
                    ++it;
                    continue;
                }
                ::close(worker.pipe);
                int status;
                while (::waitpid(it->first, &status, 0) < 0 && errno == EINTR) {
                }
                results[worker.index] = Deserialize(worker.bytes);
                graded[worker.index] = true;
                it = workers.erase(it);
            }
        }
        while (reported < scripts.size() && graded[reported]) {
            done(reported, results[reported]);
            ++reported;
        }
    }
}

}  // namespace velinto
