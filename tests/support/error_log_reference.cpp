/*
 * Builds the two references that the error-log report is checked against. LogTextFromBytes cuts
 * the bytes at the first NUL, sizes the result with LogTextSize, and widens it in place with
 * ExpandToLogText so that every line ends in CR LF. BuildErrorReportWithPcre2 compiles a pattern,
 * such as the one from ErrorLogPattern, with PCRE2. It matches the pattern against such a text up
 * to four times and writes each match as an entry of the report. The deleters let unique_ptr free
 * each PCRE2 object on every way out, throws included.
 */
#include "tests/support/error_log_reference.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace velinto::test {

namespace {

constexpr size_t kNone = std::string::npos;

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
    // A negative result means PCRE2 has no message for the code, and the bare number is shown
    // instead.
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

// The length of the log text made from d[0, n), which holds no NUL byte: every
// lone CR and lone LF grows by one byte, a last line without a break by two.
size_t LogTextSize(const char* d, size_t n) {
    if (n == 0) return 0;
    size_t lf = 0, cr = 0, crlf = 0;
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\n', d + n - p))); ++p) {
        ++lf;
        // A LF right after a CR completes a pair that already is a full break and keeps its size.
        // Example: "a\r\nb\r" gives lf 1, cr 2 and crlf 1, and its last line is closed, so the
        // size is 5 + 0 + 1 = 6, that is "a\r\nb\r\n".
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
        // The bytes after the last break, or all of them when there is none, move unchanged to the
        // back of the space still to be written.
        const size_t chunk = brk == kNone ? 0 : brk + 1;
        w -= r - chunk;
        std::memmove(d + w, d + chunk, r - chunk);
        if (brk == kNone) break;
        // A CR LF pair is dropped whole and a lone CR or LF alone; either is written back as CR
        // LF. Example "a\nb": "b" moves to offset 3, the LF at 1 becomes CR LF at 1 and 2, and "a"
        // stays at 0, giving "a\r\nb\r\n".
        r = (d[brk] == '\n' && brk > 0 && d[brk - 1] == '\r') ? brk - 1 : brk;
        d[--w] = '\n';
        d[--w] = '\r';
    }
}

}  // namespace

std::string ErrorLogPattern(PathStyle style) {
    const std::string path = style == PathStyle::Posix ? R"((/.+))" : R"(([A-Z]:\\.+))";
    return R"(^\[([^\]]+)\] ([^:]+):  (.*) in )" + path + R"( on line (\d+)$)";
}

std::string BuildErrorReportWithPcre2(const std::string& logText, const std::string& tempScriptPath,
                                      const std::string& pattern, bool jit) {
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> compileContext(pcre2_compile_context_create(nullptr));
    if (!compileContext) throw std::runtime_error("Error log pattern: out of memory");
    // With CR LF as the newline, ^ and $ of the multi-line pattern match beside each CR LF of the
    // log text.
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

    // Up to four entries, each search beginning where the previous match ended.
    std::string report;
    PCRE2_SIZE from = 0;
    for (int count = 0; count < 4; ++count) {
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(logText.data()), logText.size(), from, 0,
                                   matchData.get(), matchContext.get());
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) throw std::runtime_error("Error log search failed: " + Pcre2Message(rc));
        // Six is the whole match and its five groups: time, level, text, path and line.
        if (rc != 6) throw std::runtime_error("Error log search: an entry without all of its parts");
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(matchData.get());
        // Group g spans the ovector pair v[2g], v[2g+1]; group 0 is the whole match.
        auto group = [&](int g) { return logText.substr(v[2 * g], v[2 * g + 1] - v[2 * g]); };
        if (count > 0) report += "\r\n";
        report += "Time\t: " + group(1) + "\r\nLevel\t: " + group(2) + "\r\nLine\t: " + group(5) + "\r\n";
        if (group(4) != tempScriptPath) report += "File\t: " + group(4) + "\r\n";
        report += "Text\t: " + group(3) + "\r\n";
        from = v[1];
    }
    return report;
}

std::string LogTextFromBytes(std::string_view bytes) {
    const size_t n = std::min(bytes.find('\0'), bytes.size());  // a NUL byte ends the text
    const size_t out = LogTextSize(bytes.data(), n);
    // The string is made at its final size; the bytes go to its front and are widened in place
    // toward the back.
    std::string text(out, '\0');
    std::memcpy(text.data(), bytes.data(), n);
    ExpandToLogText(text.data(), n, out);
    return text;
}

}  // namespace velinto::test
