// Reading what a run left, by the one collector every run uses: files laid
// out as a run leaves them, read through the held folders.
#include "run/run_collect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/held_folder.h"
#include "png_bytes.h"
#include "run/run_files.h"
#include "tests/support/fresh_directory.h"

namespace fs = std::filesystem;
using namespace velinto;

namespace {

// Lays out run/ and tmp/ beneath a fresh base and holds each one through a HeldFolder. log_ is
// run/, where F9's log lies, and result_ is tmp/, where pictures, output and answers lie.
class RunCollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = test::FreshDirectory("velinto-collect");
        fs::create_directories(base_ / "run");
        fs::create_directories(base_ / "tmp");
        log_ = std::make_unique<HeldFolder>(Dir("run"), false);
        result_ = std::make_unique<HeldFolder>(Dir("tmp"), false);
    }
    void TearDown() override { fs::remove_all(base_); }
    std::string Dir(const char* name) const { return (base_ / name).string() + "/"; }
    // The logged warnings name this path, so each one is taken as coming from the script itself.
    std::string TempScript() const { return Dir("run") + kTempScriptName; }
    // A sandboxed run's way: everything in one folder.
    RunLeavings OwnFolder(const ProbeRequest* question = nullptr) const {
        return {.logFolder = *result_,
                .resultFolder = *result_,
                .tempScript = TempScript(),
                .errorLog = Dir("tmp") + kErrorLogName,
                .question = question};
    }
    void Log(const HeldFolder& folder, int line) const {
        folder.WriteFresh(kErrorLogName,
                          "[1] PHP Warning:  w in " + TempScript() + " on line " + std::to_string(line) + "\n");
    }

    fs::path base_;
    std::unique_ptr<HeldFolder> log_, result_;
};

TEST_F(RunCollectTest, ASandboxedRunsFolderGivesOneKindOfOutcome) {
    struct Case {
        const char* what;
        std::function<void()> leave;
        RunOutcome::Kind kind;
        int line;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {"nothing (killed)", [] {}, RunOutcome::Kind::Nothing, 0, ""},
        {"a picture", [&] { result_->WriteFresh(kPictureName, test::TinyPng()); }, RunOutcome::Kind::Picture, 0, ""},
        {"a log beside a picture",
         [&] {
             result_->WriteFresh(kPictureName, test::TinyPng());
             Log(*result_, 3);
         },
         RunOutcome::Kind::Report, 3, "line 3: w"},
        {"an empty log", [&] { result_->WriteFresh(kErrorLogName, ""); }, RunOutcome::Kind::Error, 0,
         "The error log \"" + Dir("tmp") + "err.log\" that the run left is empty"},
        {"a picture that is not one", [&] { result_->WriteFresh(kPictureName, "not a picture"); },
         RunOutcome::Kind::Error, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so each case starts from an empty tmp/.
        for (const char* name : {kPictureName, kErrorLogName, kOutputName}) result_->Remove(name);
        c.leave();
        const RunOutcome outcome = CollectRun(OwnFolder());
        EXPECT_EQ(outcome.kind, c.kind) << outcome.message;
        EXPECT_EQ(outcome.line, c.line);
        if (!c.entry.empty()) {
            EXPECT_EQ(outcome.entry, c.entry);
        }
        if (c.kind == RunOutcome::Kind::Error) {
            EXPECT_EQ(outcome.entry, outcome.message);
        }
        // A picture survives only in the Picture case; TinyPng() with no arguments is two pixels
        // wide.
        EXPECT_EQ(outcome.picture.width, c.kind == RunOutcome::Kind::Picture ? 2u : 0u);
        EXPECT_FALSE(outcome.answer.has_value());  // none asked
    }
}

// The answer and the steps' pictures are read where they lie: they go with the run's folder.
TEST_F(RunCollectTest, AQuestionsAnswerAndStepsAreReadAndLeft) {
    const ProbeRequest question = ProbeRequest::Steps(1, 3);
    result_->WriteFresh(kPictureName, test::TinyPng());
    result_->WriteFresh(kProbeAnswerName, "calls 2\n");
    result_->WriteFresh(StepPictureName(1), test::TinyPng(1, 1));  // step 2 never reached
    // The answer file parses to two calls, and steps holds only the step picture that exists,
    // under key 1, one pixel wide. Neither file is deleted after reading.
    const RunOutcome outcome = CollectRun(OwnFolder(&question));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.message;
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_EQ(outcome.answer->calls, 2);
    ASSERT_EQ(outcome.steps.size(), 1u);
    EXPECT_EQ(outcome.steps.at(1).width, 1u);
    EXPECT_TRUE(result_->Exists(kProbeAnswerName));
    EXPECT_TRUE(result_->Exists(StepPictureName(1)));
}

// F9's way: the log in the script's folder, the rest in tmp/; a missing
// picture is an error, and a failed run keeps what it drew so far.
TEST_F(RunCollectTest, F9sFilesLieInTwoFolders) {
    // F9's layout: the log in run/, the results in tmp/, a picture required, and what a failed run
    // drew kept.
    RunLeavings f9{.logFolder = *log_,
                   .resultFolder = *result_,
                   .tempScript = TempScript(),
                   .errorLog = Dir("run") + kErrorLogName,
                   .partialResult = true,
                   .pictureExpected = true};
    RunOutcome outcome = CollectRun(f9);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
    // With nothing left at all, the missing required picture is the error, and its message names
    // the picture's full path in tmp/.
    EXPECT_EQ(outcome.message, "Cannot open file \"" + Dir("tmp") + kPictureName + "\". No such file or directory");
    result_->WriteFresh(kPictureName, test::TinyPng());
    result_->WriteFresh(kOutputName, "so far");
    Log(*result_, 2);  // in the wrong folder: not F9's log
    Log(*log_, 2);
    outcome = CollectRun(f9);
    // Only run/'s log counts and the tmp/ one is ignored. Because partialResult is set, the Report
    // still carries the picture and the output, unlike a sandboxed run's report.
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.message;
    EXPECT_EQ(outcome.message, "Time\t: 1\r\nLevel\t: PHP Warning\r\nLine\t: 2\r\nText\t: w\r\n");
    EXPECT_EQ(outcome.picture.width, 2u);
    EXPECT_EQ(outcome.output.bytes, "so far");
    EXPECT_FALSE(log_->Exists(kErrorLogName));  // read and deleted
    // The log in tmp/ was neither read nor removed.
    EXPECT_TRUE(result_->Exists(kErrorLogName));
}

}  // namespace
