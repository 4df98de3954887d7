#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// A failure of the class the error boxes show: its message is shown as it is.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class LineBreak { CrLf, Lf, Cr };

const char* LineBreakText(LineBreak style);

// Splits text into lines: CR LF, a lone CR and a lone LF each end a line.
// A final break does not start another line; empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// What loading a script file gives: its lines without trailing blank lines
// (empty or holding only characters up to and including the space), and the
// style of its breaks (LF when only LF, CR when only CR, CR LF otherwise).
struct ScriptText {
    std::vector<std::string> lines;
    LineBreak style = LineBreak::CrLf;
};
ScriptText ParseScript(std::string_view bytes);

// The bytes of a script file: every line but the last followed by the style's break.
std::string SerializeScript(const std::vector<std::string>& lines, LineBreak style);

// The editor text as change tracking compares it: every line followed by CR LF.
std::string EditorText(const std::vector<std::string>& lines);

// The same, straight from the editor's buffer, whose lines are separated by
// breaks (a break at the end starts a last, empty line; an empty buffer has no lines).
std::string EditorTextOf(std::string_view editorBuffer);

// The bytes of a script file written from the editor's buffer.
std::string ScriptBytesOf(std::string_view editorBuffer, LineBreak style);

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
