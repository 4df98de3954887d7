/*
 * Reads the drawing functions out of a Markdown reference. Each line is split into table cells,
 * and a first cell holding a backquoted call gives a name and "$" parameters. AddForm merges rows
 * of one name into one entry with the longest parameter list and the fewest required. CallTipText
 * renders an entry, and CallTipParameter finds a parameter's byte range in that rendering.
 */
#include "editor/drawing_functions.h"

#include <algorithm>

#include "editor/php_names.h"

namespace velinto {

namespace {

// Trailing "\r" goes too, so CRLF lines parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The cells of a table row "| a | b | c |", without the outer bars.
std::vector<std::string_view> Cells(std::string_view row) {
    std::vector<std::string_view> cells;
    row = Trim(row);
    if (row.size() < 2 || row.front() != '|' || row.back() != '|') return cells;
    row = row.substr(1, row.size() - 2);
    for (std::size_t from = 0;;) {
        const std::size_t bar = row.find('|', from);
        // On the last cell bar is npos and substr clamps the length to the rest: " a | b " gives
        // "a" and "b".
        cells.push_back(Trim(row.substr(from, bar - from)));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    return cells;
}

// "`name($a, $b)`" as the name and its parameters; false for anything else.
bool ParseCall(std::string_view cell, std::string& name, std::vector<std::string>& parameters) {
    if (cell.size() < 4 || cell.front() != '`' || cell.back() != '`') return false;
    cell = cell.substr(1, cell.size() - 2);
    const std::size_t open = cell.find('(');
    if (open == 0 || open == std::string_view::npos || cell.back() != ')') return false;
    const std::string_view head = cell.substr(0, open);
    if (!std::all_of(head.begin(), head.end(), IsNameChar)) return false;
    name.assign(head);
    parameters.clear();
    const std::string_view inside = Trim(cell.substr(open + 1, cell.size() - open - 2));
    // A call such as `f()` names a function with no parameters.
    if (inside.empty()) return true;
    for (std::size_t from = 0;;) {
        const std::size_t comma = inside.find(',', from);
        std::string_view parameter = Trim(inside.substr(from, comma - from));
        // Each parameter must be "$" and a name; anything else, such as "[$r]", rejects the whole
        // row.
        if (parameter.empty() || parameter.front() != '$') return false;
        parameter.remove_prefix(1);
        if (parameter.empty() || !std::all_of(parameter.begin(), parameter.end(), IsNameChar)) return false;
        parameters.emplace_back(parameter);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return true;
}

constexpr std::string_view kAlias = "` works too";

void AddForm(std::vector<DrawingFunction>& functions, const std::string& name,
             const std::vector<std::string>& parameters, std::string_view summary) {
    // The linear search keeps first-appearance order; a new name counts every parameter as
    // required.
    auto known =
        std::find_if(functions.begin(), functions.end(), [&](const DrawingFunction& f) { return f.name == name; });
    if (known == functions.end()) {
        functions.push_back({name, parameters, parameters.size(), std::string(summary)});
        return;
    }
    // Example: rect($x, $y, $w, $h) followed by rect($x, $y, $w, $h, $radius) leaves five
    // parameters with four required; the first row's summary stays.
    known->required = std::min(known->required, parameters.size());
    if (parameters.size() > known->parameters.size()) known->parameters = parameters;
}

}  // namespace

std::vector<DrawingFunction> ParseDrawingReference(std::string_view markdown) {
    std::vector<DrawingFunction> functions;
    // Reused across rows; ParseCall clears the parameters before filling them.
    std::string name;
    std::vector<std::string> parameters;
    for (std::size_t from = 0; from < markdown.size();) {
        std::size_t end = markdown.find('\n', from);
        if (end == std::string_view::npos) end = markdown.size();
        const std::vector<std::string_view> cells = Cells(markdown.substr(from, end - from));
        from = end + 1;
        // Separator rows such as "|---|---|" and rows with a single cell are skipped here.
        if (cells.size() < 2 || !ParseCall(cells[0], name, parameters)) continue;
        AddForm(functions, name, parameters, cells[1]);
        // "`text_color` works too": another name of the same function.
        const std::string_view summary = cells[1];
        // Each "` works too" in the summary ends an alias, and rfind finds its opening backquote.
        // The alias shares the row's parameters and summary.
        for (std::size_t at = summary.find(kAlias); at != std::string_view::npos; at = summary.find(kAlias, at + 1)) {
            const std::size_t open = summary.rfind('`', at - 1);
            const std::string_view alias = summary.substr(open + 1, at - open - 1);
            if (open != std::string_view::npos && !alias.empty() && std::all_of(alias.begin(), alias.end(), IsNameChar))
                AddForm(functions, std::string(alias), parameters, summary);
        }
    }
    return functions;
}

std::string CallTipText(const DrawingFunction& function) {
    std::string text = function.name + "(";
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        if (i > 0) text += ", ";
        // Example: rect with x, y, width, height and radius, and required 4, gives "rect(x, y,
        // width, height, [radius])".
        text += i < function.required ? function.parameters[i] : "[" + function.parameters[i] + "]";
    }
    return text + ")";
}

std::pair<std::size_t, std::size_t> CallTipParameter(const DrawingFunction& function, std::size_t index) {
    // Walks the layout CallTipText builds: ", " between parameters, and "[" and "]" around
    // optional ones. In "rect(x, y, width, height, [radius])" with required 4, index 4 reaches 26,
    // skips the "[" and gives [27, 33).
    std::size_t at = function.name.size() + 1;
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        if (i > 0) at += 2;
        const bool optional = i >= function.required;
        if (i == index) {
            const std::size_t begin = at + (optional ? 1 : 0);
            return {begin, begin + function.parameters[i].size()};
        }
        at += function.parameters[i].size() + (optional ? 2 : 0);
    }
    return {0, 0};
}

}  // namespace velinto
