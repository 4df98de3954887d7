// Reading what one ended run left, in the folders it was given, held open
// since they were made or opened: F9's run (the error log in the script's
// folder, the picture and output in tmp/) and every sandboxed run (all of
// it in the run's own folder) are read by the same steps.
#pragma once
#include <string>

#include "app/held_folder.h"
#include "run/probe.h"
#include "run/run_outcome.h"

namespace velinto {

// Where a run left its files, and how they are read.
struct RunLeavings {
    const HeldFolder& logFolder;     // holds the error log
    const HeldFolder& resultFolder;  // holds the picture, the output, the answer and the steps' pictures
    std::string tempScript;          // the temporary script's path, as the log names it
    std::string errorLog;            // the log's path, as messages name it
    // With a report, what the run drew and printed until its error too (F9
    // shows it beside the editor).
    bool partialResult = false;
    // No error log and no picture is an error, the picture's reader's (F9's
    // run always writes one); else the outcome is Nothing.
    bool pictureExpected = false;
    // The question asked: its answer and the steps' pictures are read too.
    const ProbeRequest* question = nullptr;
};

// What the run left: when the error log exists, its report (the log is read
// and deleted; an empty one is an error, told as the disk being full when it
// is), otherwise the picture and what the script printed, and with a
// question its answer and the steps' pictures it reached. Every file is
// opened as a regular file through its folder, never through a link, and
// read bounded; failing to read one is the outcome's Error with the
// reader's message. Nothing else is removed, so this may run on any thread
// while nothing else changes the folders.
RunOutcome CollectRun(const RunLeavings& where);

}  // namespace velinto
