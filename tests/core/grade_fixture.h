// Grading a class's folder in a fresh directory of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/grade_command.h"
#include "tests/core/runtime_fixture.h"

namespace velinto::test {

inline const char* const kSolution = "<?php\nsize(60, 40);\nno_stroke();\nfill('red');\nrect(10, 10, 20, 20);\n";

// A class's folder beside the target picture, the solution's picture; the
// system's temporary directory and the program's tmp/ fresh folders of the test's.
class GradeTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The target: the solution's picture, as a run leaves it.
        ASSERT_TRUE(Run(kSolution).picture);
        fs::copy_file(tmpDir_ / "temp.png", base_ / "target.png");
        class_ = base_ / "class";
        fs::create_directories(class_);
        work_ = base_ / "work";
        fs::create_directories(work_);
        programTmp_ = base_ / "program" / "tmp";
        fs::create_directories(programTmp_.parent_path());
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", work_.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_)
            ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        RuntimeTest::TearDown();
    }
    // Grades as `velinto --grade TARGET args...` run in the class's folder.
    int Grade(std::vector<std::string> args, std::string& out, std::string& err,
              const std::string& target = "../target.png") {
        args.insert(args.begin(), {"--grade", target});
        std::ostringstream o, e;
        const int code = GradeCommand(args, class_.string(), kPhpDir, ProgramTmp(), o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    std::string ProgramTmp() const { return programTmp_.string() + "/"; }
    // Nothing of the grading is left: neither in the system's temporary
    // directory nor in the program's tmp/, which the last one out removes.
    bool NothingLeft() const { return fs::is_empty(work_) && !fs::exists(programTmp_); }

    fs::path class_, work_, programTmp_;
    std::optional<std::string> oldTmp_;
};

}  // namespace velinto::test
