// Finding a text in the script: the find bar's search, on the editor's bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velinto {

struct SearchOptions {
    bool matchCase = false;  // otherwise A-Z and a-z count as the same
    bool wholeWord = false;  // no letter, digit, "_" or non-ASCII byte on either side
};

// The start of the first place in [from, to) that holds `needle`.
std::optional<std::size_t> FindForward(std::string_view text, std::string_view needle, std::size_t from, std::size_t to,
                                       SearchOptions options);

// The start of the last place in [from, to) that holds `needle`.
std::optional<std::size_t> FindBackward(std::string_view text, std::string_view needle, std::size_t from,
                                        std::size_t to, SearchOptions options);

}  // namespace velinto
