// Reading and writing whole files, and the file error the error boxes show.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace velinto {

// A failure of the class the error boxes show: its message is shown as it is.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file as bytes. Throws EFileError "Cannot open file "<path>". <reason>".
std::string ReadFileBytes(const std::string& path);

// Replaces the file atomically: a new file in the same directory, flushed and
// renamed over the target with the target's permissions. On failure the old
// file is untouched. Throws EFileError "Cannot create file "<path>". <reason>".
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Creates or empties the file and writes it in place (the temporary script).
void WriteFilePlain(const std::string& path, std::string_view bytes);

// Creates the directory (one level) unless something of that name exists;
// a failure is not reported, it shows when the directory is used.
void CreateDirectoryIfMissing(const std::string& dir);

std::string CannotOpenMessage(const std::string& path, int error);
std::string CannotCreateMessage(const std::string& path, int error);

}  // namespace velinto
