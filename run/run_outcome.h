// What one run left, read once every process of it has ended: the same for
// F9's run, the live picture's runs, the picture's questions and grading.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/error_log_file.h"
#include "run/png_picture.h"
#include "run/probe.h"
#include "run/run_output.h"
#include "run/run_request.h"

namespace velinto {

struct RunOutcome {
    enum class Kind {
        Picture,  // the picture the script drew, and what it printed
        Report,   // the report of the error log
        Error,    // what the run left could not be read (or an empty log)
        Nothing,  // no picture and no error log (killed, or the interpreter failed to start)
    };
    Kind kind = Kind::Nothing;
    std::string message;     // with Report the report, with Error what failed
    ErrorLogEntries report;  // with Report: what the report was made of
    // With Picture the picture and what the script printed; with F9's Report
    // how far they got before the error (an empty picture when it could not
    // be read).
    DecodedPicture picture;
    RunOutput output;
    // For the live pane, with Report and Error: the script's line of the
    // first entry (0 when it is in no line of the script), and the entry (or
    // what failed) in one line.
    int line = 0;
    std::string entry;
    // With a question asked: the drawing runtime's answer (none when it left
    // none), and with Steps the pictures of the steps before the last, by
    // step (a step the script never reached is missing: its picture is the
    // whole one, `picture`).
    std::optional<ProbeAnswer> answer;
    std::map<int, DecodedPicture> steps;
    RunRequest request{};  // what ran (a sandboxed run's)
};

}  // namespace velinto
