/*
 * Converts script text between file bytes, a list of lines and the editor's buffer, and remembers
 * which line break the file used. ParseScript detects the break style and splits the text into
 * lines, dropping trailing blank ones, and SerializeScript joins lines back with that style. The
 * editor side always writes CR LF after every line, including the last. ScriptBytesOf turns an
 * editor buffer back into file bytes in a chosen style.
 */
#include "editor/script_file.h"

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
    // CrLf and any value outside the enum both give "\r\n".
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
        // CR LF is one break, while a lone CR or LF is one each: "a\r\n\rb" gives "a", "", "b". A
        // final break adds no empty line, so "a\n" gives only "a".
        start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

namespace {

bool IsBlankLine(const std::string& line) {
    // Any byte at or below a space, control bytes included, counts as blank.
    for (unsigned char c : line)
        if (c > ' ') return false;
    return true;
}

}  // namespace

ScriptText ParseScript(std::string_view bytes) {
    ScriptText script;
    const bool hasCr = bytes.find('\r') != std::string_view::npos;
    const bool hasLf = bytes.find('\n') != std::string_view::npos;
    // Mixed breaks, or no breaks at all, give CrLf.
    script.style = (hasLf && !hasCr) ? LineBreak::Lf : (hasCr && !hasLf) ? LineBreak::Cr : LineBreak::CrLf;
    script.lines = SplitLines(bytes);
    while (!script.lines.empty() && IsBlankLine(script.lines.back())) script.lines.pop_back();
    return script;
}

ScriptText ParseExampleScript(std::string_view bytes) {
    ScriptText script = ParseScript(bytes);
    const size_t kept = script.lines.size();
    // Example: "a\n\n" splits into "a" and "", and the blank one is dropped; since fewer lines
    // were kept than split, a single empty line is added back. "a\n" keeps just "a".
    if (!script.lines.empty() && SplitLines(bytes).size() > kept) script.lines.emplace_back();
    return script;
}

std::string SerializeScript(const std::vector<std::string>& lines, LineBreak style) {
    const std::string_view brk = LineBreakText(style);
    size_t size = 0;
    // The reserve counts a break for every line, one more than is written, since no break follows
    // the last line.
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
    // Each line takes two bytes more for its CR LF.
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
    // The extra sixteenth leaves room for one-byte breaks that grow to two.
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
    // The last line gets a break too, matching EditorText: "a\nb" becomes "a\r\nb\r\n", and an
    // empty buffer stays empty.
    std::string out = ReplaceBreaks(editorBuffer, "\r\n", 2);
    out += "\r\n";
    return out;
}

std::string ScriptBytesOf(std::string_view editorBuffer, LineBreak style) {
    // No break is appended here: "a\r\nb\r\n" with Lf becomes "a\nb\n".
    return ReplaceBreaks(editorBuffer, LineBreakText(style), 0);
}

}  // namespace velinto
