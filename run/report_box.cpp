/*
 * Shortens report values for the error box and for entry lines, and lists the script lines that
 * entries name. CutReportValue counts characters by skipping UTF-8 continuation bytes, and counts
 * a CR LF pair as one character and one line break. BoxReport applies it to each value of the
 * log's report. EntryLineText first turns line breaks into blanks, and ScriptLines turns digit
 * strings into line numbers.
 */
#include "run/report_box.h"

namespace velinto {

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";  // "…"

// Bytes of the form 10xxxxxx continue a UTF-8 sequence. Skipping them counts each sequence once
// and keeps a cut from splitting one.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string CutReportValue(std::string_view value, size_t maxChars, size_t maxLines) {
    size_t chars = 0, lines = 1;
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsContinuationByte(value[i])) continue;
        const bool lineBreak = value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n';
        // The cut falls before the character that would go past the limit. With maxChars 3, "abcd"
        // becomes "abc…"; with maxLines 1, "ab\r\ncd" becomes "ab…". A lone LF is not counted as a
        // line break.
        if (chars == maxChars || (lineBreak && lines == maxLines)) return std::string(value.substr(0, i)) + kEllipsis;
        ++chars;
        if (lineBreak) {
            ++lines;
            ++i;
        }
    }
    return std::string(value);
}

std::string BoxReport(const ErrorLogEntries& log, size_t maxChars, size_t maxLines) {
    return log.Report([&](std::string_view value) { return CutReportValue(value, maxChars, maxLines); });
}

std::string EntryLineText(const ErrorEntry& entry) {
    constexpr size_t kShownChars = 300;
    std::string text;
    for (size_t i = 0; i < entry.text.size(); ++i) {  // every line break (CR LF) a blank
        // The CR of a CR LF pair is dropped and the LF becomes a blank, so each break is one
        // blank. A lone CR is kept.
        if (entry.text[i] == '\r' && i + 1 < entry.text.size() && entry.text[i + 1] == '\n') continue;
        text += entry.text[i] == '\n' ? ' ' : entry.text[i];
    }
    return CutReportValue(text, kShownChars, 1);
}

std::vector<ScriptLine> ScriptLines(const std::vector<ErrorEntry>& entries) {
    std::vector<ScriptLine> lines;
    for (const ErrorEntry& e : entries) {
        // At most 9 digits keeps the number below 1,000,000,000, within int. A leading zero
        // excludes "0" and "012".
        if (!e.placed || !e.inScript || e.line.empty() || e.line.size() > 9 || e.line[0] == '0') continue;
        int number = 0;
        for (char c : e.line) number = number * 10 + (c - '0');  // the pattern gave digits only
        lines.push_back({number, EntryLineText(e)});
    }
    return lines;
}

}  // namespace velinto
