// tmp/ beside the program is shared by every instance started from one
// installation. Each instance keeps its files in a folder of its own in it,
// named after the instance's process, so that two windows never touch each
// other's runs. A lock on tmp/ orders the instances that make or remove
// folders there, so that the last one to end removes tmp/ itself.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

#include "app/held_folder.h"

namespace velinto {

class InstanceFolder {
public:
    // `sharedDir` is tmp/, ending in a separator. Nothing is made yet.
    explicit InstanceFolder(std::string sharedDir);
    ~InstanceFolder();
    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;

    // This instance's folder, tmp/<process>.<start>.<n>/, with its separator.
    const std::string& Path() const { return path_; }

    // Makes tmp/ and this instance's folder when missing, gives the owner
    // back the rights to either that a script took away (chmod 0), replaces
    // the folder when something else stands under its name, and removes the
    // folders of instances that ended without removing theirs (killed).
    // Either must be this user's real directory. Safe to call again before
    // every run. Throws EFileError "Cannot create file "<path>". <reason>"
    // naming tmp/ or the folder, whichever cannot be used.
    void Prepare();

    // This instance's folder as Prepare opened it and found it the user's
    // own; the runs create, read and remove their files in it through this.
    // Null before Prepare succeeded and after Remove. Prepare opens it anew
    // when the folder was removed or replaced.
    std::shared_ptr<const HeldFolder> Held() const { return held_; }

    // A folder of its own inside this instance's folder for another part of
    // the program, made when missing; its path with a separator, or empty
    // when it cannot be made.
    std::string Subfolder(const std::string& name);

    // At the end: removes this instance's folder with everything in it, the
    // folders of ended instances, and then tmp/ when nothing else of an
    // instance is left in it. A tmp/ that is not this user's own stays.
    void Remove();

private:
    // Runs `step` with tmp/ opened (as `sharedFd`) and locked, making tmp/
    // first when `make` is set; returns 0, or why tmp/ cannot be used.
    template <typename Step>
    int Locked(bool make, Step step);
    void RemoveEndedInstances(int sharedFd);

    std::string shared_, name_, path_;
    std::shared_ptr<const HeldFolder> held_;  // this instance's folder, as made
};

}  // namespace velinto
