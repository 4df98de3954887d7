#include "run/error_report.h"

#include "editor/script_file.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velinto {

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr int kMaxEntries = 4;

// ---------------------------------------------------------------- the report

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

struct Entry {
    Span time, level, text, file, line;
    size_t end = 0;  // where the next search begins
};

void AppendLine(std::string& report, const char* label, std::string_view text, Span value) {
    report += label;
    report += "\t: ";
    report.append(text.substr(value.begin, value.end - value.begin));
    report += "\r\n";
}

void AppendEntry(std::string& report, std::string_view text, std::string_view tempScriptPath, const Entry& e) {
    AppendLine(report, "Time", text, e.time);
    AppendLine(report, "Level", text, e.level);
    AppendLine(report, "Line", text, e.line);
    if (text.substr(e.file.begin, e.file.end - e.file.begin) != tempScriptPath)
        AppendLine(report, "File", text, e.file);
    AppendLine(report, "Text", text, e.text);
}

// Calls next(from) for the first search and next(end of the previous entry)
// after it, up to four entries.
template <class NextEntry>
std::string BuildReport(std::string_view text, std::string_view tempScriptPath, NextEntry next) {
    std::string report;
    size_t from = 0;
    for (int count = 0; count < kMaxEntries; ++count) {
        const std::optional<Entry> entry = next(from);
        if (!entry) break;
        if (count > 0) report += "\r\n";
        AppendEntry(report, text, tempScriptPath, *entry);
        from = entry->end;
    }
    return report;
}

// ---------------------------------------------------------------- the matcher
//
// How the pattern matches under its rules, which the matcher follows:
// - From a line start p holding "[", the time stamp runs to the first "]"
//   (at least one character), a blank must follow; the level runs from there to
//   the first ":" (at least one character), two blanks must follow. Negated
//   classes give each of these exactly one way to match.
// - The message is lazy, so it ends at the first place c after the level where
//   " in " and the start of a path (a "/", or a capital, ":" and "\") follow,
//   provided a tail " on line <digits><end of line>" follows somewhere after
//   the shortest path. If no tail follows the first such place, none follows a
//   later one, so the first such place is the only one to try.
// - The path is lazy too: it ends at the first tail after its shortest length.
// Every later line start finds its "]", ":", path start and tail no earlier
// than an earlier one did, so each search below only ever moves forward, and
// a lookup that finds nothing means that no later line start can match either.

bool IsEndOfLine(std::string_view t, size_t i) {
    return i == t.size() || (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n');
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

size_t FindText(std::string_view t, size_t from, std::string_view needle) {
    if (from >= t.size()) return kNone;
    const void* hit = ::memmem(t.data() + from, t.size() - from, needle.data(), needle.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - t.data()) : kNone;
}

// The first position at or after `from` that `search` accepts, for calls
// whose `from` never decreases: the text is scanned once overall.
class ForwardLookup {
public:
    explicit ForwardLookup(std::function<size_t(size_t)> search) : search_(std::move(search)) {}
    size_t operator()(size_t from) {
        if (!searched_ || (found_ != kNone && found_ < from)) {
            found_ = search_(from);
            searched_ = true;
        }
        return found_;
    }

private:
    std::function<size_t(size_t)> search_;
    size_t found_ = kNone;
    bool searched_ = false;
};

class EntryMatcher {
public:
    EntryMatcher(std::string_view text, PathStyle style)
        : t_(text),
          pathPrefix_(style == PathStyle::Posix ? 1 : 3),
          closeBracket_([text](size_t from) { return text.find(']', from); }),
          colon_([text](size_t from) { return text.find(':', from); }),
          pathStart_([text, style](size_t from) { return FindPathStart(text, from, style); }),
          tail_([text](size_t from) { return FindTail(text, from); }) {}

    std::optional<Entry> Next(size_t from) {
        size_t p = from;
        if (!IsLineStart(p)) p = NextLineStart(p);
        while (p < t_.size()) {
            if (t_[p] == '[') {
                Entry entry;
                switch (TryAt(p, entry)) {
                    case Outcome::Match: return entry;
                    case Outcome::NoneFromHereOn: return std::nullopt;
                    case Outcome::NotHere: break;
                }
            }
            p = NextLineStart(p);
        }
        return std::nullopt;
    }

private:
    enum class Outcome { Match, NotHere, NoneFromHereOn };

    // " in " followed by the start of a path; c is the position of the blank.
    static size_t FindPathStart(std::string_view t, size_t from, PathStyle style) {
        for (size_t c = FindText(t, from, " in "); c != kNone; c = FindText(t, c + 1, " in ")) {
            const size_t s = c + 4;
            if (style == PathStyle::Posix) {
                if (s < t.size() && t[s] == '/') return c;
            } else if (s + 2 < t.size() && t[s] >= 'A' && t[s] <= 'Z' && t[s + 1] == ':' && t[s + 2] == '\\') {
                return c;
            }
        }
        return kNone;
    }

    // " on line ", one or more digits, the end of a line; e is the position of the blank.
    static size_t FindTail(std::string_view t, size_t from) {
        for (size_t e = FindText(t, from, " on line "); e != kNone; e = FindText(t, e + 1, " on line ")) {
            size_t d = e + 9;
            while (d < t.size() && IsDigit(t[d])) ++d;
            if (d > e + 9 && IsEndOfLine(t, d)) return e;
        }
        return kNone;
    }

    bool IsLineStart(size_t p) const { return p == 0 || (p >= 2 && t_[p - 2] == '\r' && t_[p - 1] == '\n'); }

    // The first line start after p.
    size_t NextLineStart(size_t p) const {
        const size_t crlf = FindText(t_, p == 0 ? 0 : p - 1, "\r\n");
        return crlf == kNone ? kNone : crlf + 2;
    }

    Outcome TryAt(size_t p, Entry& entry) {
        const size_t n = t_.size();
        const size_t timeStart = p + 1;
        if (timeStart >= n || t_[timeStart] == ']') return Outcome::NotHere;
        const size_t closeBracket = closeBracket_(timeStart);
        if (closeBracket == kNone) return Outcome::NoneFromHereOn;
        if (closeBracket + 1 >= n || t_[closeBracket + 1] != ' ') return Outcome::NotHere;

        const size_t levelStart = closeBracket + 2;
        if (levelStart >= n || t_[levelStart] == ':') return Outcome::NotHere;
        const size_t colon = colon_(levelStart);
        if (colon == kNone) return Outcome::NoneFromHereOn;
        if (colon + 2 >= n || t_[colon + 1] != ' ' || t_[colon + 2] != ' ') return Outcome::NotHere;

        const size_t textStart = colon + 3;
        const size_t c = pathStart_(textStart);
        if (c == kNone) return Outcome::NoneFromHereOn;
        const size_t fileStart = c + 4;
        // The path is its prefix and at least one more character.
        const size_t e = tail_(fileStart + pathPrefix_ + 1);
        if (e == kNone) return Outcome::NoneFromHereOn;
        size_t lineEnd = e + 9;
        while (lineEnd < n && IsDigit(t_[lineEnd])) ++lineEnd;

        entry.time = {timeStart, closeBracket};
        entry.level = {levelStart, colon};
        entry.text = {textStart, c};
        entry.file = {fileStart, e};
        entry.line = {e + 9, lineEnd};
        entry.end = lineEnd;
        return Outcome::Match;
    }

    std::string_view t_;
    size_t pathPrefix_;
    ForwardLookup closeBracket_, colon_, pathStart_, tail_;
};

// ---------------------------------------------------------------- PCRE2

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

std::string Pcre2Message(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

// ---------------------------------------------------------------- the log text

// The length of the log text made from d[0, n), which holds no NUL byte: every
// lone CR and lone LF grows by one byte, a last line without a break by two.
size_t LogTextSize(const char* d, size_t n) {
    if (n == 0) return 0;
    size_t lf = 0, cr = 0, crlf = 0;
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\n', d + n - p))); ++p) {
        ++lf;
        if (p > d && p[-1] == '\r') ++crlf;
    }
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\r', d + n - p))); ++p) ++cr;
    const bool lastLineOpen = d[n - 1] != '\r' && d[n - 1] != '\n';
    return n + (lf - crlf) + (cr - crlf) + (lastLineOpen ? 2 : 0);
}

// Turns d[0, n) into the log text d[0, out), out = LogTextSize(d, n), filling
// from the back so that the write position never falls behind the read position.
void ExpandToLogText(char* d, size_t n, size_t out) {
    if (out == n) return;  // already CR LF throughout
    size_t w = out;
    if (d[n - 1] != '\r' && d[n - 1] != '\n') {
        d[--w] = '\n';
        d[--w] = '\r';
    }
    auto last = [d](char ch, size_t before) -> size_t {
        const void* hit = ::memrchr(d, ch, before);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - d) : kNone;
    };
    size_t r = n;
    size_t lastLf = last('\n', r), lastCr = last('\r', r);
    while (r > 0) {
        if (lastLf != kNone && lastLf >= r) lastLf = last('\n', r);
        if (lastCr != kNone && lastCr >= r) lastCr = last('\r', r);
        size_t brk = lastLf;
        if (lastCr != kNone && (brk == kNone || lastCr > brk)) brk = lastCr;
        const size_t chunk = brk == kNone ? 0 : brk + 1;
        w -= r - chunk;
        std::memmove(d + w, d + chunk, r - chunk);
        if (brk == kNone) break;
        r = (d[brk] == '\n' && brk > 0 && d[brk - 1] == '\r') ? brk - 1 : brk;
        d[--w] = '\n';
        d[--w] = '\r';
    }
}

size_t BeforeNul(const char* d, size_t n) {
    const void* nul = std::memchr(d, '\0', n);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - d) : n;
}

// ---------------------------------------------------------------- reading err.log

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// A malloc'd buffer: room reserved beyond the bytes is not touched, so it costs
// no memory until the log text grows into it.
struct LogBuffer {
    std::unique_ptr<char, FreeDeleter> data;
    size_t size = 0;
    size_t capacity = 0;

    void Reserve(size_t wanted) {
        if (wanted <= capacity) return;
        char* grown = static_cast<char*>(std::realloc(data.get(), wanted));
        if (!grown) throw std::bad_alloc();
        data.release();
        data.reset(grown);
        capacity = wanted;
    }
};

// The whole file, with room to turn it into the log text where it lies.
LogBuffer ReadLogBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFileError(CannotOpenMessage(path, errno));
    LogBuffer buffer;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        buffer.Reserve(2 * static_cast<size_t>(st.st_size) + 2);
    for (;;) {
        if (buffer.capacity - buffer.size < (1 << 16)) buffer.Reserve(2 * buffer.capacity + (1 << 16));
        const ssize_t got = ::read(fd, buffer.data.get() + buffer.size, buffer.capacity - buffer.size);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw EFileError(CannotOpenMessage(path, error));
        }
        buffer.size += static_cast<size_t>(got);
    }
    ::close(fd);
    return buffer;
}

std::string BuildReportOf(std::string_view text, std::string_view tempScriptPath, PathStyle style) {
    EntryMatcher matcher(text, style);
    return BuildReport(text, tempScriptPath, [&](size_t from) { return matcher.Next(from); });
}

}  // namespace

// ---------------------------------------------------------------- public

std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath) {
    return BuildErrorReport(logText, tempScriptPath, kHostPathStyle);
}

std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath, PathStyle style) {
    return BuildReportOf(logText, tempScriptPath, style);
}

std::string ErrorLogPattern(PathStyle style) {
    const std::string path = style == PathStyle::Posix ? R"((/.+))" : R"(([A-Z]:\\.+))";
    return R"(^\[([^\]]+)\] ([^:]+):  (.*) in )" + path + R"( on line (\d+)$)";
}

std::string BuildErrorReportWithPcre2(const std::string& logText, const std::string& tempScriptPath,
                                      const std::string& pattern, bool jit) {
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> compileContext(pcre2_compile_context_create(nullptr));
    if (!compileContext) throw std::runtime_error("Error log pattern: out of memory");
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_CRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, CodeDeleter> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_MULTILINE | PCRE2_DOTALL | PCRE2_UNGREEDY, &errorCode, &errorOffset, compileContext.get()));
    if (!code)
        throw std::runtime_error("Error log pattern: " + Pcre2Message(errorCode) + " at offset " +
                                 std::to_string(errorOffset));
    if (jit) {
        const int rc = pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
        if (rc != 0) throw std::runtime_error("Error log pattern: " + Pcre2Message(rc));
    }
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> matchContext(pcre2_match_context_create(nullptr));
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> matchData(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!matchContext || !matchData) throw std::runtime_error("Error log pattern: out of memory");
    // An entry of many megabytes takes as many steps: no limit cuts it short.
    pcre2_set_match_limit(matchContext.get(), UINT32_MAX);
    pcre2_set_depth_limit(matchContext.get(), UINT32_MAX);
    pcre2_set_heap_limit(matchContext.get(), UINT32_MAX);

    const std::string_view text = logText;
    return BuildReport(text, tempScriptPath, [&](size_t from) -> std::optional<Entry> {
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                                   matchData.get(), matchContext.get());
        if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
        if (rc < 0) throw std::runtime_error("Error log search failed: " + Pcre2Message(rc));
        if (rc != 6) throw std::runtime_error("Error log search: an entry without all of its parts");
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(matchData.get());
        auto span = [v](int group) { return Span{v[2 * group], v[2 * group + 1]}; };
        return Entry{span(1), span(2), span(3), span(4), span(5), v[1]};
    });
}

std::string LogTextFromBytes(std::string_view bytes) {
    const size_t n = BeforeNul(bytes.data(), bytes.size());
    const size_t out = LogTextSize(bytes.data(), n);
    std::string text(out, '\0');
    std::memcpy(text.data(), bytes.data(), n);
    ExpandToLogText(text.data(), n, out);
    return text;
}

std::string ReportErrorLogText(const std::string& runDir) {
    const std::string logPath = runDir + "err.log";
    LogBuffer log = ReadLogBytes(logPath);
    ::unlink(logPath.c_str());  // a log that stays is reported again after the next run
    char* d = log.data.get();
    const size_t n = BeforeNul(d, log.size);
    const size_t out = LogTextSize(d, n);
    log.Reserve(out);
    d = log.data.get();
    ExpandToLogText(d, n, out);
    return BuildReportOf(std::string_view(d, out), runDir + "__temp__.php", kHostPathStyle);
}

}  // namespace velinto
