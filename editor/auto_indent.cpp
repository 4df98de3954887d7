/*
 * Works only on the blanks that begin a line. A new line copies the leading blanks of the line
 * before it and adds one step after a line that ends in "{". A step is taken back by dropping a
 * trailing tab or up to four trailing spaces.
 */
#include "editor/auto_indent.h"

namespace velinto {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string_view LeadingBlanks(std::string_view line) {
    size_t n = 0;
    while (n < line.size() && IsBlank(line[n])) ++n;
    return line.substr(0, n);
}

std::string IndentOfNewLine(std::string_view before, std::string_view after) {
    const std::string_view blanks = LeadingBlanks(before);
    std::string indent(blanks);
    size_t end = before.size();
    while (end > 0 && IsBlank(before[end - 1])) --end;
    const bool opens = end > 0 && before[end - 1] == '{';
    // Enter between "{" and "}" adds no step: before "  f() {" with after "}" gives "  ", while
    // with after "x" it gives six spaces.
    const bool closes = LeadingBlanks(after).size() < after.size() && after[LeadingBlanks(after).size()] == '}';
    if (opens && !closes) {
        if (!blanks.empty() && blanks.back() == '\t')
            indent += '\t';
        else
            indent.append(kIndentStepSpaces, ' ');
    }
    return indent;
}

std::string OneStepLess(std::string_view blanks) {
    std::string less(blanks);
    if (!less.empty() && less.back() == '\t') {
        less.pop_back();
        return less;
    }
    int spaces = 0;
    while (!less.empty() && less.back() == ' ' && spaces < kIndentStepSpaces) {
        less.pop_back();
        ++spaces;
    }
    return less;
}

}  // namespace velinto
