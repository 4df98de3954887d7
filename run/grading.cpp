#include "run/grading.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "app/file_io.h"
#include "app/safe_file.h"
#include "editor/script_file.h"
#include "run/live_run.h"
#include "run/picture_score.h"
#include "run/sandbox.h"

namespace velinto {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxResultText = 4096;  // a report's first line is cut there
// How long to wait before looking again at a killed run whose first process
// has ended while another of its group is still being reaped.
constexpr int kReapRetryMs = 5;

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

GradeResult NotRun(std::string text) {
    GradeResult result;
    result.text = std::move(text);
    return result;
}

// The path with every link resolved, as far as it exists; the path itself
// when it cannot be resolved.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// What the ended run left, as a grade.
GradeResult ResultOf(const RunOutcome& outcome, const DecodedPicture& target) {
    GradeResult result;
    switch (outcome.kind) {
        case RunOutcome::Kind::Picture: {
            const PictureScore score = ScorePicture(outcome.picture, target);
            result.kind = GradeResult::Kind::Scored;
            result.percent = score.Percent();
            result.text = score.Sentence();
            break;
        }
        case RunOutcome::Kind::Report:
        case RunOutcome::Kind::Error: {
            // The first error, where the learner looks for it; a warning
            // counts as F9 shows it: as the run's report.
            result.kind = GradeResult::Kind::Failed;
            const std::vector<ErrorEntry>& entries = outcome.report.entries;
            if (entries.empty())
                result.text = outcome.entry.empty() ? "The run reported an error" : FirstLine(outcome.entry);
            else if (entries[0].inScript)
                result.text = "Line " + entries[0].line + ": " + FirstLine(entries[0].text);
            else
                result.text =
                    FirstLine(entries[0].file) + " line " + entries[0].line + ": " + FirstLine(entries[0].text);
            break;
        }
        case RunOutcome::Kind::Nothing:
            result.kind = GradeResult::Kind::Failed;
            result.text = "The run ended without a picture or an error";
            break;
    }
    return result;
}

// One script being graded: its run, and its grade once known.
struct Job {
    size_t index = 0;
    std::unique_ptr<LiveRun> run;
    Clock::time_point deadline;
    std::optional<GradeResult> result;  // set once the run ended or was stopped; then it is reaped
};

// Starts the run of one script; a grade at once when it cannot start.
Job Start(size_t index, const std::string& scriptPath, const GradeSettings& settings, const std::string& target,
          uint32_t seed) {
    Job job;
    job.index = index;
    RunRequest script;
    try {
        // The text as the editor holds an opened file, written as Run writes it.
        const ScriptText text = ParseScript(ReadFileBytes(scriptPath));
        script.bytes = SerializeScript(text.lines, text.style);
    } catch (const std::exception& e) {
        job.result = NotRun(e.what());
        return job;
    }
    const std::string folder = Resolved(DirectoryPart(scriptPath));
    script.workDir = folder.ends_with('/') ? folder : folder + '/';
    script.runsFolder = settings.runsFolder;
    script.phpDir = settings.phpDir;
    script.seed = seed;
    if (!target.empty() && target.starts_with(script.workDir)) script.hiddenFiles.push_back(target);
    try {
        job.run = std::make_unique<LiveRun>(script, static_cast<unsigned>(index));
    } catch (const std::exception& e) {
        job.result = NotRun(e.what());
        return job;
    }
    if (!job.run->started()) {
        job.run->Kill();
        job.result = NotRun("The interpreter could not be started");
    }
    job.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings.timeLimitSeconds));
    return job;
}

// Milliseconds until `when`, rounded up; 0 when it has passed.
int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

}  // namespace

void GradeScripts(const std::vector<std::string>& scripts, const DecodedPicture& target, const GradeSettings& settings,
                  const std::function<void(size_t, const GradeResult&)>& done) {
    std::vector<std::optional<GradeResult>> results(scripts.size());
    size_t reported = 0;
    auto report = [&] {
        while (reported < scripts.size() && results[reported]) {
            done(reported, *results[reported]);
            ++reported;
        }
    };
    // Never a run outside the sandbox: without it every script is "not run".
    std::string refusal;
    if (::access((settings.phpDir + "php").c_str(), X_OK) != 0)
        refusal = "The interpreter \"" + settings.phpDir + "php\" cannot be started";
    else if (!SandboxAvailable())
        refusal = "The script cannot run shut in the sandbox here (bubblewrap is missing or not allowed)";
    if (!refusal.empty()) {
        for (auto& result : results) result = NotRun(refusal);
        report();
        return;
    }
    // Like F9's, every run draws its own random numbers.
    std::random_device entropy;
    const std::string targetPath = settings.targetPath.empty() ? std::string() : Resolved(settings.targetPath);
    const GradeResult stopped{GradeResult::Kind::TimedOut, 0,
                              "Stopped after " + Seconds(settings.timeLimitSeconds) + " s: the script did not end"};
    const size_t jobs = std::max(1u, settings.jobs);
    std::vector<Job> going;
    size_t next = 0;
    while (reported < scripts.size()) {
        while (next < scripts.size() && going.size() < jobs) {
            going.push_back(Start(next, scripts[next], settings, targetPath, entropy()));
            ++next;
        }
        // Every run's end at once, up to the nearest time limit.
        std::vector<pollfd> fds;
        int timeout = -1;
        auto atMost = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
        for (const Job& job : going) {
            const int fd = job.run ? job.run->endFd() : -1;
            fds.push_back({fd, POLLIN, 0});
            if (!job.run)
                atMost(0);
            else if (!job.result)
                atMost(MillisecondsUntil(job.deadline));
            else if (fd < 0 || job.run->Ended())
                atMost(kReapRetryMs);  // its first process is gone, not yet all of its group
        }
        ::poll(fds.data(), fds.size(), timeout);  // an interruption is only an early look
        for (auto job = going.begin(); job != going.end();) {
            if (job->run && !job->result) {
                if (job->run->Ended()) {
                    try {
                        job->result = ResultOf(job->run->Collect(), target);
                    } catch (const std::exception& e) {
                        job->result = NotRun(e.what());
                    }
                } else if (Clock::now() >= job->deadline) {
                    job->run->Kill();
                    job->result = stopped;
                }
            }
            // A grade counts once nothing of its run is left, its folder included.
            if (job->result && (!job->run || job->run->Reaped())) {
                results[job->index] = std::move(job->result);
                job = going.erase(job);
            } else {
                ++job;
            }
        }
        report();
    }
}

}  // namespace velinto
