// A run writes its temporary script and its error log beside the saved
// script, under names a learner may use too. A file of the learner's under
// one of them is never overwritten or removed: a run first tells its own
// leftovers (a run that was killed with the program, a folder made read-only
// while the script ran) from the learner's files.
//
// A run's own files are known in two ways. What a run of this window wrote
// or left is remembered by its identity (device, inode, size, modification
// time): a file changed since, or put in its place, is no longer the run's.
// An error log is also known by what it holds, so that one left by a program
// that was killed counts as the run's too: PHP's log lines, the first of
// them at the very start, naming this folder's temporary script. The
// temporary script itself holds the editor's text byte for byte, so nothing
// in it can tell it apart: while it lies there, a mark named after its
// identity stands in a folder of the user's own (the state directory's
// runs/), so that a copy left by a program that was killed is still known
// as a run's by the next one; a temporary script that no run left is the
// learner's.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/file_identity.h"
#include "app/file_io.h"
#include "app/held_folder.h"

namespace velinto {

// A learner's own file under a name a run writes: the run does not start.
class ELearnersFile : public EFileError {
public:
    explicit ELearnersFile(std::string filePath)
        : EFileError("The file \"" + filePath +
                     "\" lies beside the script under a name that a run writes: it would be overwritten. Rename "
                     "it, then run the script again"),
          path(std::move(filePath)) {}
    std::string path;
};

class RunLeftovers {
public:
    // `marksFolder` (ending in '/'; empty: none) keeps the marks of the
    // temporary scripts that runs left; it is made as the user's own when
    // missing, and not used when it cannot be.
    explicit RunLeftovers(std::string marksFolder = {}) : marksFolder_(std::move(marksFolder)) {}

    // Remembers what lies under `name` in `dir` now (when it is a regular
    // file) as a file that a run wrote or left; the temporary script also
    // by its mark.
    void Remember(const HeldFolder& dir, const std::string& name);

    // Removes the run's file `name` from `dir`, and its mark: 0, or why not
    // (as HeldFolder::Remove).
    int RemoveRunFile(const HeldFolder& dir, const std::string& name) const;

    // Whether `name` in `dir` is a regular file that is not a run's: neither
    // remembered as it is now, nor (as `kErrorLogName`) an error log of the
    // temporary script `tempScriptPath`. A link, a FIFO or nothing under the
    // name is not the learner's file: a run replaces it as before.
    bool IsLearners(const HeldFolder& dir, const std::string& name, const std::string& tempScriptPath) const;

    // Throws ELearnersFile when the temporary script's or the error log's
    // name in `dir` holds a learner's file (IsLearners).
    void CheckRunNames(const HeldFolder& dir, const std::string& dirPath) const;

private:
    // The marks' folder, held; null when there is none or it cannot be used.
    std::shared_ptr<const HeldFolder> Marks(bool make) const;
    static std::string MarkName(const FileIdentity& identity);

    std::vector<FileIdentity> known_;  // the newest last, a few at most
    std::string marksFolder_;
};

// The folder of the marks: runs/ in the state directory; empty when there is
// no state directory.
std::string RunMarksFolder();

// Whether `head` (the start of a file) reads as the error log of a run of
// `tempScriptPath`: it begins with a PHP log line ("[<time>] PHP ...") and
// names that script.
bool IsRunErrorLog(std::string_view head, const std::string& tempScriptPath);

}  // namespace velinto
