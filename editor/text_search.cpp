#include "editor/text_search.h"

#include <algorithm>

namespace velinto {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool MatchesAt(std::string_view text, std::string_view needle, std::size_t at, SearchOptions options) {
    if (options.matchCase) {
        if (text.compare(at, needle.size(), needle) != 0) return false;
    } else {
        for (std::size_t i = 0; i < needle.size(); ++i)
            if (Lower(text[at + i]) != Lower(needle[i])) return false;
    }
    if (!options.wholeWord) return true;
    const std::size_t end = at + needle.size();
    return (at == 0 || !IsWordByte(text[at - 1])) && (end == text.size() || !IsWordByte(text[end]));
}

}  // namespace

std::optional<std::size_t> FindForward(std::string_view text, std::string_view needle, std::size_t from, std::size_t to,
                                       SearchOptions options) {
    to = std::min(to, text.size());
    if (needle.empty() || from >= to || to - from < needle.size()) return std::nullopt;
    const char first = Lower(needle.front());
    const char upper =
        first >= 'a' && first <= 'z' && !options.matchCase ? static_cast<char>(first - 'a' + 'A') : needle.front();
    const char lower = options.matchCase ? needle.front() : first;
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
    for (std::size_t at = to - needle.size() + 1; at-- > from;)
        if (MatchesAt(text, needle, at, options)) return at;
    return std::nullopt;
}

}  // namespace velinto
