#include "editor/script_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/safe_file.h"

namespace velinto {

const char* LineBreakText(LineBreak style) {
    switch (style) {
        case LineBreak::Lf:
            return "\n";
        case LineBreak::Cr:
            return "\r";
        case LineBreak::CrLf:
            break;
    }
    return "\r\n";
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

namespace {

bool IsBlankLine(const std::string& line) {
    for (unsigned char c : line)
        if (c > ' ') return false;
    return true;
}

}  // namespace

ScriptText ParseScript(std::string_view bytes) {
    ScriptText script;
    const bool hasCr = bytes.find('\r') != std::string_view::npos;
    const bool hasLf = bytes.find('\n') != std::string_view::npos;
    script.style = (hasLf && !hasCr) ? LineBreak::Lf : (hasCr && !hasLf) ? LineBreak::Cr : LineBreak::CrLf;
    script.lines = SplitLines(bytes);
    while (!script.lines.empty() && IsBlankLine(script.lines.back())) script.lines.pop_back();
    return script;
}

std::string SerializeScript(const std::vector<std::string>& lines, LineBreak style) {
    const std::string_view brk = LineBreakText(style);
    size_t size = 0;
    for (const auto& l : lines) size += l.size() + brk.size();
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += brk;
        out += lines[i];
    }
    return out;
}

std::string EditorText(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

// Copies text with every break (CR LF, CR, LF) replaced by `brk`.
std::string ReplaceBreaks(std::string_view text, std::string_view brk, size_t extra) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + extra);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) break;
        out.append(text.substr(start, end - start));
        out.append(brk);
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace

std::string EditorTextOf(std::string_view editorBuffer) {
    if (editorBuffer.empty()) return {};
    std::string out = ReplaceBreaks(editorBuffer, "\r\n", 2);
    out += "\r\n";
    return out;
}

std::string ScriptBytesOf(std::string_view editorBuffer, LineBreak style) {
    return ReplaceBreaks(editorBuffer, LineBreakText(style), 0);
}

std::string CannotOpenMessage(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + std::strerror(error);
}

std::string CannotCreateMessage(const std::string& path, int error) {
    return "Cannot create file \"" + path + "\". " + std::strerror(error);
}

std::string ReadFileBytes(const std::string& path) {
    return ReadRegularFile(path, kMaxScriptBytes);
}

namespace {

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // Write through a symbolic link to the file it names, so the link survives.
    // A dangling link gets the file it names.
    const std::string target = LinkTargetPath(path);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) throw EFileError(CannotCreateMessage(path, EISDIR));
    // Replacing the file by renaming would get around its read-only mode: honour it.
    if (exists && ::access(target.c_str(), W_OK) != 0) throw EFileError(CannotCreateMessage(path, errno));

    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    std::string temp = dir + ".velinto-save-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw EFileError(CannotCreateMessage(path, errno));
    const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Keeping the owner is best effort: only a privileged user can give a file away.
    }
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        throw EFileError(CannotCreateMessage(path, error));
    }
}

}  // namespace velinto
