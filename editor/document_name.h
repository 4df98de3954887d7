#pragma once
#include <string>

namespace velinto {

// The record of the document's file: its full path (empty while untitled),
// its directory with the trailing separator, and that directory's forward-slash form.
struct DocumentFile {
    std::string FFileName, FFileDir, FFileDirFwd;

    // Names the document (empty: untitled). Returns false, changing nothing,
    // when the name is not empty and equals the current one.
    bool SetFileName(const std::string& name);

    // "<application title> - <full path>" or "<application title> - untitled".
    std::string Caption() const;
};

}  // namespace velinto
