/*
 * Searches a byte range of text for a needle: FindForward skips quickly on the needle's first byte
 * in its allowed cases, then MatchesAt checks the whole needle with the case and whole-word
 * options, while FindBackward tries every start from the last one down.
 */
#include "editor/text_search.h"

#include <algorithm>

#include "editor/ascii_case.h"
#include "editor/php_names.h"

namespace velinto {

namespace {

bool MatchesAt(std::string_view text, std::string_view needle, std::size_t at, SearchOptions options) {
    const std::string_view here = text.substr(at, needle.size());
    if (options.matchCase ? here != needle : !EqualsNoCase(here, needle)) return false;
    if (!options.wholeWord) return true;
    const std::size_t end = at + needle.size();
    // The text's start and end count as word boundaries.
    return (at == 0 || !IsNameChar(text[at - 1])) && (end == text.size() || !IsNameChar(text[end]));
}

}  // namespace

std::optional<std::size_t> FindForward(std::string_view text, std::string_view needle, std::size_t from, std::size_t to,
                                       SearchOptions options) {
    to = std::min(to, text.size());
    // to is clamped to the text first; an empty needle or a range shorter than it finds nothing.
    if (needle.empty() || from >= to || to - from < needle.size()) return std::nullopt;
    const char first = AsciiLower(needle.front());
    // With matchCase both bytes are the needle's first; otherwise "e" or "E" gives lower "e",
    // upper "E", and a non-letter gives the same byte twice.
    const char upper =
        first >= 'a' && first <= 'z' && !options.matchCase ? static_cast<char>(first - 'a' + 'A') : needle.front();
    const char lower = options.matchCase ? needle.front() : first;
    // The last start where the needle still ends by to: to 10, needle 3 bytes gives 7.
    const std::size_t last = to - needle.size();
    for (std::size_t at = from; at <= last; ++at) {
        const char c = text[at];
        if ((c == lower || c == upper) && MatchesAt(text, needle, at, options)) return at;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindBackward(std::string_view text, std::string_view needle, std::size_t from,
                                        std::size_t to, SearchOptions options) {
    to = std::min(to, text.size());
    if (needle.empty() || from >= to || to - from < needle.size()) return std::nullopt;
    // The post-decrement tries to - size first and stops after trying from, without wrapping below
    // 0.
    for (std::size_t at = to - needle.size() + 1; at-- > from;)
        if (MatchesAt(text, needle, at, options)) return at;
    return std::nullopt;
}

}  // namespace velinto
