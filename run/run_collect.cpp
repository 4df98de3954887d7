#include "run/run_collect.h"

#include <sys/statvfs.h>

#include <charconv>
#include <cstdint>
#include <exception>
#include <new>

#include "run/error_log_file.h"
#include "run/report_box.h"
#include "run/run_files.h"

namespace velinto {

namespace {

// Whether the disk holding the open folder `dir` has (nearly) no room left for a file to grow.
bool DiskFull(int dir) {
    struct statvfs fs;
    return ::fstatvfs(dir, &fs) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize < (1u << 20);
}

// What a run that failed drew and printed until its error; the report stays
// the outcome when neither can be read.
void ReadPartialResult(const HeldFolder& folder, RunOutcome& outcome) {
    try {
        outcome.output = ReadRunOutput(folder.File(kOutputName));
        if (folder.Exists(kPictureName)) outcome.picture = DecodePngFile(folder.File(kPictureName));
    } catch (const std::exception&) {
        outcome.picture = {};
    }
}

// The entry of a report in one line, in the words the editor shows under its
// line after Run (EntryLineText): "line 3: <text>", or the text alone when it
// is in no line of the script (`line` 0).
std::string EntryInOneLine(int line, const ErrorEntry& entry) {
    return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + EntryLineText(entry);
}

void ReadReport(const RunLeavings& where, RunOutcome& outcome) {
    outcome.report = ReadErrorLogEntries(where.logFolder.File(kErrorLogName), where.tempScript);
    outcome.message = outcome.report.Report();
    outcome.kind = RunOutcome::Kind::Report;
    if (where.partialResult) ReadPartialResult(where.resultFolder, outcome);
    if (!outcome.report.entries.empty()) {
        const ErrorEntry& first = outcome.report.entries.front();
        if (first.inScript) std::from_chars(first.line.data(), first.line.data() + first.line.size(), outcome.line);
        outcome.entry = EntryInOneLine(outcome.line, first);
    } else if (!outcome.message.empty()) {
        outcome.entry = outcome.report.note;
    } else {
        // The interpreter opened its log and could write nothing into it: no empty box for that.
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = DiskFull(where.logFolder.Descriptor())
                              ? "The script's errors could not be written to \"" + where.errorLog +
                                    "\": the disk is full. Make room on the disk and run the script again"
                              : "The error log \"" + where.errorLog + "\" that the run left is empty";
        outcome.entry = outcome.message;
    }
}

void ReadAnswer(const RunLeavings& where, RunOutcome& outcome) {
    const HeldFolder& folder = where.resultFolder;
    outcome.answer = ReadProbeAnswer(folder);
    if (outcome.kind != RunOutcome::Kind::Picture) return;
    for (int step = where.question->firstStep; step < where.question->lastStep; ++step) {
        try {
            outcome.steps[step] = DecodePngFile(folder.File(StepPictureName(step)));
        } catch (const std::exception&) {
            // not reached: the script ended before
        }
    }
}

}  // namespace

RunOutcome CollectRun(const RunLeavings& where) {
    RunOutcome outcome;
    try {
        if (where.logFolder.Exists(kErrorLogName)) {
            ReadReport(where, outcome);
        } else if (where.pictureExpected || where.resultFolder.Exists(kPictureName)) {
            outcome.output = ReadRunOutput(where.resultFolder.File(kOutputName));
            outcome.picture = DecodePngFile(where.resultFolder.File(kPictureName));
            outcome.kind = RunOutcome::Kind::Picture;
        }
    } catch (const std::bad_alloc&) {
        outcome = RunOutcome{};
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = outcome.entry = "There is not enough memory to read what the run left";
    } catch (const std::exception& e) {
        outcome = RunOutcome{};
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = outcome.entry = e.what();
    }
    if (where.question) ReadAnswer(where, outcome);
    return outcome;
}

}  // namespace velinto
