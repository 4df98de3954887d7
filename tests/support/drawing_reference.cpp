/*
 * Reads the drawing reference's markdown as its tests need it. ReferenceRows walks the text line
 * by line, keeps the table rows that open with code, and takes the code out of their cells with
 * Code. TakenNames cuts out one section and collects the backticked names in it.
 */
#include "tests/support/drawing_reference.h"

#include <regex>

namespace velinto::test {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The text of a cell that is one piece of code (`...`), else nothing.
std::string Code(std::string_view cell) {
    cell = Trim(cell);
    // Fewer than two characters, or no backtick at either end, gives an empty result; so does a
    // cell holding a further backtick, such as "`a` or `b`".
    if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`') return {};
    cell = cell.substr(1, cell.size() - 2);
    return cell.find('`') == std::string_view::npos ? std::string(cell) : std::string();
}

}  // namespace

std::vector<ReferenceRow> ReferenceRows(std::string_view markdown) {
    std::vector<ReferenceRow> rows;
    int number = 0;
    for (size_t start = 0; start < markdown.size();) {
        // On the last line without a break, find gives npos; min clamps it so that the line runs
        // to the end.
        const size_t end = std::min(markdown.find('\n', start), markdown.size());
        const std::string_view line = Trim(markdown.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.starts_with("| `") || !line.ends_with('|')) continue;
        std::vector<std::string_view> cells;
        for (size_t from = 1; from < line.size();) {
            const size_t bar = line.find('|', from);
            cells.push_back(line.substr(from, bar - from));
            from = bar + 1;
        }
        // Splitting starts after the leading bar, so a row "| `f()` | text | `f();` |" gives three
        // cells, and the closing bar adds none.
        ReferenceRow row{number, Code(cells[0]), cells.size() == 3 ? Code(cells[2]) : std::string()};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::set<std::string> TakenNames(std::string_view markdown) {
    const size_t from = markdown.find("## Names that are taken");
    if (from == std::string_view::npos) return {};
    // The section runs to the next "## " heading, or to the end of the text when none follows.
    const std::string section(markdown.substr(from, markdown.find("\n## ", from + 1) - from));
    const std::regex name(R"(`([a-z_]+)`[,.])");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

}  // namespace velinto::test
