// Reading and writing whole files, and the file error the error boxes show.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velinto {

// A failure of the class the error boxes show: its message is shown as it is.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a script file may hold: the editor keeps it whole in memory.
inline constexpr size_t kMaxScriptBytes = size_t{1} << 30;

// The whole file as bytes, when it is a regular file of at most kMaxScriptBytes.
// Throws EFileError "Cannot open file "<path>". <reason>" (see ReadRegularFile).
std::string ReadFileBytes(const std::string& path);

// Replaces the file atomically: a new file in the same directory, flushed and
// renamed over the target with the target's permissions. A symbolic link is
// written through, also when its file does not exist yet. On failure the old
// file is untouched. Throws EFileError "Cannot create file "<path>". <reason>".
void WriteFileAtomic(const std::string& path, std::string_view bytes);

std::string CannotOpenMessage(const std::string& path, int error);
std::string CannotCreateMessage(const std::string& path, int error);

}  // namespace velinto
