#pragma once
#include <string>

namespace velinto {

inline constexpr const char* kAppTitle = "Velinto v1.10";

// The record of the document's file: its full path (empty while untitled),
// its directory with the trailing separator, and that directory's forward-slash form.
struct DocumentFile {
    std::string FFileName, FFileDir, FFileDirFwd;

    // Names the document (empty: untitled). Returns false, changing nothing,
    // when the name is not empty and equals the current one.
    bool SetFileName(const std::string& name);

    // "Velinto v1.10 - <full path>" or "Velinto v1.10 - untitled".
    std::string Caption() const;
};

}  // namespace velinto
