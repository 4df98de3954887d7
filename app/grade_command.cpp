/*
 * Grades scripts from the command line, without a window. GradeCommand parses the arguments into a
 * GradeRequest, decodes the target PNG and prepares an instance folder under tmpDir for the runs.
 * It then hands the full script paths to GradeScripts, whose callback prints each result and adds
 * it to the tallies for the summary. The folder is removed after grading, before the summary is
 * printed. Any mistake found before grading starts exits with code 2.
 */
#include "app/grade_command.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <ostream>

#include "app/instance_folder.h"
#include "run/grading.h"
#include "run/png_picture.h"

namespace velinto {

namespace {

constexpr const char* kUsage = "usage: velinto --grade TARGET.png SCRIPT.php... [--csv] [--time-limit SECONDS]";

struct GradeRequest {
    std::string target;
    std::vector<std::string> scripts;  // as typed
    bool csv = false;
    double timeLimit = 10;
};

// Reads the command line; an empty result with `problem` set on a mistake.
bool ParseRequest(const std::vector<std::string>& args, GradeRequest& request, std::string& problem) {
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--grade" itself may stand anywhere among the options and is skipped; the first
        // non-option argument then becomes the target and the rest become scripts.
        if (options && arg == kGradeOption) continue;
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--csv") {
            request.csv = true;
        } else if (options && (arg == "--time-limit" || arg.starts_with("--time-limit="))) {
            std::string value;
            if (arg == "--time-limit") {
                if (i + 1 == args.size()) {
                    problem = "--time-limit needs a number of seconds";
                    return false;
                }
                value = args[++i];
            } else {
                // "--time-limit=2.5" takes the text after the first '='; an empty value is refused
                // just below.
                value = arg.substr(arg.find('=') + 1);
            }
            size_t used = 0;
            double seconds = 0;
            try {
                seconds = std::stod(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stod accepts a prefix, so "5s" uses 1 of its 2 characters and is refused. So are
            // "nan", "inf", zero, negative values and anything over a day (86400 seconds).
            if (used != value.size() || value.empty() || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400) {
                problem = "--time-limit needs a number of seconds above 0, not \"" + value + "\"";
                return false;
            }
            request.timeLimit = seconds;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        } else if (request.target.empty()) {
            request.target = arg;
        } else {
            request.scripts.push_back(arg);
        }
    }
    if (request.target.empty() || request.scripts.empty()) {
        problem = "name the target picture and at least one script";
        return false;
    }
    return true;
}

std::string FullPath(const std::string& name, const std::string& cwd) {
    const std::filesystem::path path(name);
    return (path.is_absolute() ? path : std::filesystem::path(cwd) / path).lexically_normal().string();
}

std::string CsvField(const std::string& text) {
    // Quotes a field only when it holds a comma, a quote or a line break, doubling each quote: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

const char* KindName(GradeResult::Kind kind) {
    switch (kind) {
        case GradeResult::Kind::Scored:
            return "picture";
        case GradeResult::Kind::Failed:
            return "error";
        case GradeResult::Kind::TimedOut:
            return "time limit";
        case GradeResult::Kind::NotRun:
            return "not run";
    }
    return "";
}

unsigned Processors() {
    cpu_set_t set;
    // Counts the CPUs this process may run on, not all of the machine's; when that cannot be read,
    // one job is used.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

bool IsGradeCommand(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == kGradeOption) return true;
    }
    return false;
}

int GradeCommand(const std::vector<std::string>& args, const std::string& cwd, const std::string& phpDir,
                 const std::string& tmpDir, std::ostream& out, std::ostream& err) {
    GradeRequest request;
    std::string problem;
    if (!ParseRequest(args, request, problem)) {
        err << "velinto: " << problem << '\n' << kUsage << '\n';
        return 2;
    }
    DecodedPicture target;
    GradeSettings settings;
    settings.targetPath = FullPath(request.target, cwd);
    try {
        target = DecodePngFile(settings.targetPath);
    } catch (const std::exception& e) {
        err << "velinto: the target picture cannot be read: " << e.what() << '\n';
        return 2;
    }
    // A folder of this grading's own, as a window has one: when the grading
    // is killed, the next one (or the next window) removes it.
    InstanceFolder folder(tmpDir);
    try {
        folder.Prepare();
    } catch (const std::exception& e) {
        err << "velinto: the scripts cannot be graded: " << e.what() << '\n';
        return 2;
    }
    settings.phpDir = phpDir;
    settings.runsFolder = folder.Path() + "grade/";
    settings.timeLimitSeconds = request.timeLimit;
    settings.jobs = Processors();

    std::vector<std::string> paths;
    for (const std::string& script : request.scripts) paths.push_back(FullPath(script, cwd));
    if (request.csv) out << "script,result,score,message\n";
    size_t pictures = 0, full = 0, failed = 0, stopped = 0, notRun = 0;
    long total = 0;
    // The callback gets the script's index in the list as given, so each line names the script as
    // typed rather than by its full path.
    GradeScripts(paths, target, settings, [&](size_t i, const GradeResult& result) {
        const std::string& name = request.scripts[i];
        if (request.csv)
            out << CsvField(name) << ',' << KindName(result.kind) << ',' << result.percent << ','
                << CsvField(result.text) << '\n';
        else
            out << name << ": " << (result.kind == GradeResult::Kind::Failed ? "error: " : "") << result.text << '\n';
        // Flushed after each line, so each result reaches a pipe or file right away instead of at
        // exit.
        out.flush();
        // Every kind of result adds its percent, so the average covers all scripts; the summary's
        // integer division truncates, so 100, 66 and 0 give 55.
        total += result.percent;
        switch (result.kind) {
            case GradeResult::Kind::Scored:
                ++pictures;
                if (result.percent == 100) ++full;
                break;
            case GradeResult::Kind::Failed:
                ++failed;
                break;
            case GradeResult::Kind::TimedOut:
                ++stopped;
                break;
            case GradeResult::Kind::NotRun:
                ++notRun;
                break;
        }
    });
    folder.Remove();
    const size_t count = request.scripts.size();
    (request.csv ? err : out) << Count(count, "script", "scripts") << ": " << Count(pictures, "picture", "pictures")
                              << " (" << full << " matching fully), " << Count(failed, "error", "errors") << ", "
                              << stopped << " stopped at the time limit, " << notRun << " not run; average score "
                              << total / static_cast<long>(count) << " %\n";
    // A script that reported an error still counts as having run: with 3 scripts, 2 pictures and 1
    // error give 0, while one timed out or not run gives 1.
    return pictures + failed == count ? 0 : 1;
}

}  // namespace velinto
