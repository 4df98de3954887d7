// Every name and path of one run, spelled in one place.
#pragma once
#include <memory>
#include <string>

#include "app/app_paths.h"
#include "app/held_folder.h"

namespace velinto {

// The copy of the editor's text that the interpreter runs, in the run directory.
inline constexpr const char* kTempScriptName = "__temp__.php";
// The interpreter's error log, in the run directory.
inline constexpr const char* kErrorLogName = "err.log";
// The picture the drawing runtime writes, in the temporary directory.
inline constexpr const char* kPictureName = "temp.png";
// What the script printed, written by the drawing runtime, in the temporary directory.
inline constexpr const char* kOutputName = "output.txt";
// The drawing runtime's answers about the picture's drawing calls, in the temporary directory.
inline constexpr const char* kProbeAnswerName = "probe.txt";
// The picture after the first `step` drawing calls, asked of the drawing runtime, beside its answers.
inline std::string StepPictureName(int step) {
    return "step-" + std::to_string(step) + ".png";
}

// The directories of one run, each ending in a separator, and the files in
// them. A run copies these when it starts, so a document named or saved
// elsewhere during the run does not move its files.
struct RunFiles {
    std::string runDir, runDirFwd;  // working directory and include path of the interpreter
    std::string phpDir, phpDirFwd;  // the interpreter and the drawing runtime
    std::string tmpDir, tmpDirFwd;  // the program's temporary directory
    // The temporary directory as the program holds it open, or null: then
    // the run opens it itself.
    std::shared_ptr<const HeldFolder> tmpFolder = nullptr;
    // The run directory held open (the one whose lock the run holds), or
    // null: then the run opens it itself.
    std::shared_ptr<const HeldFolder> runFolder = nullptr;

    // The run of an untitled document, in the temporary directory.
    static RunFiles InTemporaryDirectory(const AppPaths& paths) {
        return {paths.FTmpDir, paths.FTmpDirFwd, paths.FPhpDir, paths.FPhpDirFwd, paths.FTmpDir, paths.FTmpDirFwd};
    }
    // The run of a document with a file, in the file's directory.
    static RunFiles InDirectory(const AppPaths& paths, const std::string& dir, const std::string& dirFwd) {
        return {dir, dirFwd, paths.FPhpDir, paths.FPhpDirFwd, paths.FTmpDir, paths.FTmpDirFwd};
    }

    // The temporary directory held open: `tmpFolder`, or else opened now
    // (made when missing). Throws EFileError when it is not the user's own.
    std::shared_ptr<const HeldFolder> HeldTmpDir() const {
        return tmpFolder ? tmpFolder : std::make_shared<const HeldFolder>(tmpDir, true);
    }

    std::string TempScript() const { return runDir + kTempScriptName; }
    std::string ErrorLog() const { return runDir + kErrorLogName; }
    std::string Picture() const { return tmpDir + kPictureName; }
    std::string Output() const { return tmpDir + kOutputName; }
};

}  // namespace velinto
