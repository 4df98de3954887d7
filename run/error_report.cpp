#include "run/error_report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace velinto {

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr size_t kMaxEntries = 4;

// ---------------------------------------------------------------- the report

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

struct Entry {
    Span time, level, text, file, line;
    size_t end = 0;  // where the next search begins
};

// What ends a line of the text searched. The log text has CR LF only; the
// bytes of err.log as they are have CR, LF or CR LF, each one line break,
// which stands for CR LF in the values reported.
enum class Breaks { CrLf, Any };

// The value with every line break written CR LF. No value begins or ends
// inside a CR LF pair: each one begins after a character of the pattern other
// than a break and ends before one.
std::string ValueOf(std::string_view text, Span span, Breaks breaks) {
    const std::string_view raw = text.substr(span.begin, span.end - span.begin);
    if (breaks == Breaks::CrLf) return std::string(raw);
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' || raw[i] == '\n') {
            value += "\r\n";
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            value += raw[i];
        }
    }
    return value;
}

void AppendLine(std::string& report, const char* label, std::string_view value) {
    report += label;
    report += "\t: ";
    report += value;
    report += "\r\n";
}

ErrorEntry EntryValues(std::string_view text, Breaks breaks, std::string_view tempScriptPath, const Entry& e) {
    ErrorEntry entry{ValueOf(text, e.time, breaks), ValueOf(text, e.level, breaks), ValueOf(text, e.line, breaks),
                     ValueOf(text, e.file, breaks), ValueOf(text, e.text, breaks)};
    entry.inScript = entry.file == tempScriptPath;
    return entry;
}

// Calls next(from) for the first search and next(end of the previous entry)
// after it, up to four entries.
template <class NextEntry>
std::vector<ErrorEntry> EntriesOf(std::string_view text, Breaks breaks, std::string_view tempScriptPath,
                                  NextEntry next) {
    std::vector<ErrorEntry> entries;
    size_t from = 0;
    while (entries.size() < kMaxEntries) {
        const std::optional<Entry> entry = next(from);
        if (!entry) break;
        entries.push_back(EntryValues(text, breaks, tempScriptPath, *entry));
        from = entry->end;
    }
    return entries;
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
// No literal of the pattern holds CR or LF, so the same search runs on the
// bytes of err.log as they are (Breaks::Any) with the anchors taking CR, LF
// and CR LF for one break each, and finds what it finds in the log text.

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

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
    EntryMatcher(std::string_view text, PathStyle style, Breaks breaks)
        : t_(text),
          breaks_(breaks),
          pathPrefix_(style == PathStyle::Posix ? 1 : 3),
          closeBracket_([text](size_t from) { return text.find(']', from); }),
          colon_([text](size_t from) { return text.find(':', from); }),
          pathStart_([text, style](size_t from) { return FindPathStart(text, from, style); }),
          tail_([this](size_t from) { return FindTail(from); }),
          cr_([text](size_t from) { return text.find('\r', from); }),
          lf_([text](size_t from) { return text.find('\n', from); }) {}
    EntryMatcher(const EntryMatcher&) = delete;
    EntryMatcher& operator=(const EntryMatcher&) = delete;

    std::optional<Entry> Next(size_t from) {
        size_t p = from;
        if (!IsLineStart(p)) p = NextLineStart(p);
        while (p < t_.size()) {
            if (t_[p] == '[') {
                Entry entry;
                switch (TryAt(p, entry)) {
                    case Outcome::Match:
                        return entry;
                    case Outcome::NoneFromHereOn:
                        return std::nullopt;
                    case Outcome::NotHere:
                        break;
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
    size_t FindTail(size_t from) const {
        for (size_t e = FindText(t_, from, " on line "); e != kNone; e = FindText(t_, e + 1, " on line ")) {
            size_t d = e + 9;
            while (d < t_.size() && IsDigit(t_[d])) ++d;
            if (d > e + 9 && IsEndOfLine(d)) return e;
        }
        return kNone;
    }

    bool IsEndOfLine(size_t i) const {
        if (i == t_.size()) return true;
        if (breaks_ == Breaks::Any) return t_[i] == '\r' || t_[i] == '\n';
        return t_[i] == '\r' && i + 1 < t_.size() && t_[i + 1] == '\n';
    }

    bool IsLineStart(size_t p) const {
        if (p == 0) return true;
        if (breaks_ == Breaks::Any)
            return t_[p - 1] == '\n' || (t_[p - 1] == '\r' && (p == t_.size() || t_[p] != '\n'));
        return p >= 2 && t_[p - 2] == '\r' && t_[p - 1] == '\n';
    }

    // The first line start after p; p only ever grows.
    size_t NextLineStart(size_t p) {
        if (breaks_ == Breaks::CrLf) {
            const size_t crlf = FindText(t_, p == 0 ? 0 : p - 1, "\r\n");
            return crlf == kNone ? kNone : crlf + 2;
        }
        const size_t cr = cr_(p), lf = lf_(p);
        if (cr == kNone && lf == kNone) return kNone;
        if (lf == kNone || (cr != kNone && cr < lf)) return cr + 1 < t_.size() && t_[cr + 1] == '\n' ? cr + 2 : cr + 1;
        return lf + 1;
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
    Breaks breaks_;
    size_t pathPrefix_;
    ForwardLookup closeBracket_, colon_, pathStart_, tail_, cr_, lf_;
};

size_t BeforeNul(const char* d, size_t n) {
    if (n == 0) return 0;
    const void* nul = std::memchr(d, '\0', n);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - d) : n;
}

std::vector<ErrorEntry> EntriesOf(std::string_view text, Breaks breaks, std::string_view tempScriptPath,
                                  PathStyle style) {
    EntryMatcher matcher(text, style, breaks);
    return EntriesOf(text, breaks, tempScriptPath, [&](size_t from) { return matcher.Next(from); });
}

}  // namespace

// ---------------------------------------------------------------- public

std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath) {
    return BuildErrorReport(logText, tempScriptPath, kHostPathStyle);
}

std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath, PathStyle style) {
    return ReportOfEntries(EntriesOf(logText, Breaks::CrLf, tempScriptPath, style));
}

std::string ReportOfEntries(const std::vector<ErrorEntry>& entries,
                            const std::function<std::string(std::string_view)>& cut) {
    auto value = [&cut](const std::string& v) { return cut ? cut(v) : v; };
    std::string report;
    for (const ErrorEntry& e : entries) {
        if (!report.empty()) report += "\r\n";
        if (!e.time.empty() || e.placed) AppendLine(report, "Time", value(e.time));
        if (!e.level.empty() || e.placed) AppendLine(report, "Level", value(e.level));
        if (e.placed) AppendLine(report, "Line", value(e.line));
        if (e.placed && !e.inScript) AppendLine(report, "File", value(e.file));
        AppendLine(report, "Text", value(e.text));
    }
    return report;
}

std::vector<ErrorEntry> ErrorEntriesFromBytes(std::string_view bytes, const std::string& tempScriptPath,
                                              PathStyle style) {
    // The file's own breaks stand for the CR LF of the log text, its end for
    // the last line's break; a NUL byte ends the text.
    return EntriesOf(bytes.substr(0, BeforeNul(bytes.data(), bytes.size())), Breaks::Any, tempScriptPath, style);
}

namespace {

// An unread line as an entry: "[time] level:  text in <place> on line <n>"
// gives its time stamp, level and message, as far as the line has them; the
// place is dropped, since it names no file (the interpreter's own code,
// "Unknown", "[no active file]").
ErrorEntry UnreadEntry(std::string_view line) {
    ErrorEntry entry;
    entry.placed = false;
    const size_t close = line.find("] ");
    if (!line.starts_with('[') || close == kNone || close < 2) {
        entry.text = line;
        return entry;
    }
    entry.time = line.substr(1, close - 1);
    line.remove_prefix(close + 2);
    const size_t colon = line.find(":  ");
    if (colon != kNone && colon > 0) {
        entry.level = line.substr(0, colon);
        line.remove_prefix(colon + 3);
        const size_t on = line.rfind(" on line ");
        const size_t in = on == kNone ? kNone : line.rfind(" in ", on);
        if (in != kNone && on + 9 < line.size() && line.find_first_not_of("0123456789", on + 9) == kNone)
            line = line.substr(0, in);
    }
    entry.text = line;
    return entry;
}

}  // namespace

std::vector<ErrorEntry> UnreadEntriesFromBytes(std::string_view bytes) {
    bytes = bytes.substr(0, BeforeNul(bytes.data(), bytes.size()));
    std::vector<ErrorEntry> entries;
    while (!bytes.empty() && entries.size() < kMaxEntries) {
        const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end);
        if (bytes.starts_with("\r\n"))
            bytes.remove_prefix(2);
        else if (!bytes.empty())
            bytes.remove_prefix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) entries.push_back(UnreadEntry(line));
    }
    return entries;
}

}  // namespace velinto
