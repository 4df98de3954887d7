/*
 * Lists the example scripts in a folder and gives each one a title. ListExamples collects the
 * *.php names and sorts them. For each name it reads at most the first kTitleSearchBytes through
 * ReadStart. ExampleTitle then takes the first comment line before any code, or falls back to a
 * title built from the file name. A file that cannot be opened as a regular file, or is too large,
 * is left out of the list without failing it.
 */
#include "app/examples.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

namespace {

constexpr size_t kTitleSearchBytes = 4096;  // the title comes from the first lines
constexpr size_t kMaxTitleBytes = 80;

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The text of a comment line, or nothing when the line is no comment.
bool CommentText(std::string_view line, std::string_view& text) {
    line = Trim(line);
    if (line.starts_with("//")) {
        line.remove_prefix(2);
    } else if (line.starts_with("#") && !line.starts_with("#[")) {
        line.remove_prefix(1);
    } else if (line.starts_with("/*")) {
        line.remove_prefix(line.starts_with("/**") ? 3 : 2);
        if (const size_t end = line.find("*/"); end != std::string_view::npos) line = line.substr(0, end);
    } else {
        return false;
    }
    text = Trim(line);
    return true;
}

// At most `max` bytes, not ending inside a UTF-8 character.
std::string CutAt(std::string_view s, size_t max) {
    if (s.size() <= max) return std::string(s);
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end));
}

std::string TitleFromFileName(const std::string& fileName) {
    std::string_view whole = fileName;
    if (whole.ends_with(".php")) whole.remove_suffix(4);
    std::string_view name = whole;
    // Leading digits, underscores and hyphens are taken as numbering; a name made only of them,
    // such as "01.php", keeps the whole stem "01" as its title.
    while (!name.empty() &&
           ((name.front() >= '0' && name.front() <= '9') || name.front() == '_' || name.front() == '-'))
        name.remove_prefix(1);
    std::string title(name.empty() ? whole : name);
    std::replace(title.begin(), title.end(), '_', ' ');
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return CutAt(title, kMaxTitleBytes);
}

// The first bytes of a regular file of at most kMaxExampleBytes, never
// following a link or blocking.
bool ReadStart(const std::string& path, std::string& bytes) {
    int fd = -1;
    try {
        fd = OpenRegularFile(path, false);
    } catch (const EFileError&) {
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || static_cast<unsigned long long>(st.st_size) > kMaxExampleBytes) {
        ::close(fd);
        return false;
    }
    bytes.resize(kTitleSearchBytes);
    ssize_t got;
    // A single read, retried only when a signal interrupts it; a short read just leaves fewer
    // bytes to search for the title.
    while ((got = ::read(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
    }
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return got >= 0;
}

}  // namespace

std::string ExampleTitle(std::string_view text, const std::string& fileName) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::string_view comment;
        if (Trim(line).empty() || Trim(line) == "<?php") continue;
        if (!CommentText(line, comment)) break;  // the code starts: no title comment
        if (comment.empty()) continue;
        // Only the part before the first colon is kept, and trailing full stops are dropped: "//
        // Spirals: three ways." gives "Spirals". A comment that ends up empty, such as "// ...",
        // lets the search go on to the next line.
        if (const size_t colon = comment.find(':'); colon != std::string_view::npos)
            comment = Trim(comment.substr(0, colon));
        while (comment.ends_with('.')) comment.remove_suffix(1);
        if (!comment.empty()) return CutAt(comment, kMaxTitleBytes);
    }
    return TitleFromFileName(fileName);
}

std::vector<Example> ListExamples(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* search = ::opendir(dir.c_str())) {
        while (const struct dirent* entry = ::readdir(search)) {
            const std::string_view name = entry->d_name;
            // Names starting with '.' and a bare ".php" are skipped.
            if (name.size() > 4 && name.ends_with(".php") && name[0] != '.') names.emplace_back(name);
        }
        ::closedir(search);
    }
    std::sort(names.begin(), names.end());
    std::vector<Example> examples;
    for (const std::string& name : names) {
        // The cap counts the examples kept, so files that ReadStart refuses do not use up places.
        if (examples.size() == kMaxExamples) break;
        const std::string path = dir + (dir.ends_with('/') ? "" : "/") + name;
        std::string start;
        if (ReadStart(path, start)) examples.push_back({path, ExampleTitle(start, name)});
    }
    return examples;
}

}  // namespace velinto
