/*
 * Finds the innermost call still open before the caret in one forward scan. The scan keeps a stack
 * of open brackets, each with its index and the commas met while it was innermost, and skips
 * strings and comments. The stack is then walked from the innermost bracket outward, and the first
 * "(" that follows a name the filter accepts wins.
 */
#include "editor/call_context.h"

#include <vector>

#include "editor/php_names.h"

namespace velinto {

namespace {

struct Open {
    char bracket;
    std::size_t at;
    std::size_t commas;
};

}  // namespace

std::optional<CallContext> OpenCallAt(std::string_view before, const std::function<bool(std::string_view)>& wanted) {
    std::vector<Open> open;
    const std::size_t n = before.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = before[i];
        switch (c) {
            case '\'':
            case '"':
                // A backslash skips the character after it, so "\"" does not end the string; an
                // unclosed string runs to the end of the text.
                for (++i; i < n && before[i] != c; ++i)
                    if (before[i] == '\\') ++i;
                break;
            case '#':
                while (i < n && before[i] != '\n') ++i;
                break;
            case '/':
                if (i + 1 < n && before[i + 1] == '/') {
                    while (i < n && before[i] != '\n') ++i;
                } else if (i + 1 < n && before[i + 1] == '*') {
                    const std::size_t end = before.find("*/", i + 2);
                    // An unclosed block comment swallows the rest of the text; otherwise i lands
                    // on the closing "/" and the loop's increment passes it.
                    i = end == std::string_view::npos ? n : end + 1;
                }
                break;
            case '(':
            case '[':
            case '{':
                open.push_back({c, i, 0});
                break;
            case ')':
            case ']':
            case '}':
                if (!open.empty()) open.pop_back();
                break;
            case ',':
                if (!open.empty()) ++open.back().commas;
                break;
            case ';':
                open.clear();  // a statement's end closes whatever it left open
                break;
            default:
                break;
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->bracket != '(') continue;
        std::size_t end = it->at;
        while (end > 0 && (before[end - 1] == ' ' || before[end - 1] == '\t')) --end;
        std::size_t begin = end;
        while (begin > 0 && IsNameChar(before[begin - 1])) --begin;
        // A "(" with no name before it (a grouping bracket) or after a token starting with a digit
        // is passed over in favour of an outer call.
        if (begin == end || (before[begin] >= '0' && before[begin] <= '9')) continue;
        if (begin > 0 && before[begin - 1] == '$') continue;  // $f(...) calls a variable
        const std::string_view name = before.substr(begin, end - begin);
        if (wanted && !wanted(name)) continue;
        return CallContext{std::string(name), begin, it->commas};
    }
    return std::nullopt;
}

}  // namespace velinto
