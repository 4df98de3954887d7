/*
 * Records the document's path and its directory part, and builds the window caption from the path
 * or "untitled".
 */
#include "editor/document_name.h"

#include "app/app_paths.h"
#include "app/version.h"

namespace velinto {

bool DocumentFile::SetFileName(const std::string& name) {
    // An empty name always passes, so untitled reports a change.
    if (!name.empty() && name == FFileName) return false;
    FFileName = name;
    FFileDir = DirectoryPart(FFileName);
    FFileDirFwd = FFileDir;
    return true;
}

std::string DocumentFile::Caption() const {
    return std::string(kAppTitle) + " - " + (FFileName.empty() ? "untitled" : FFileName);
}

}  // namespace velinto
