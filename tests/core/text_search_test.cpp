// The find bar's search on the script's bytes.
#include "editor/text_search.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

// In this text circle starts at 0, Circle at 11, and $circles at 22 with its word at 23. The last
// circle starts at 32 and runs to the end at 38.
TEST(TextSearch, ForwardAndBackwardWithCaseAndWholeWord) {
    const std::string_view text = "circle(1); Circle(2); $circles; circle";
    struct Case {
        const char* name;
        std::string_view needle;
        std::size_t from, to;
        SearchOptions options;
        bool backward;
        // The expected start of the match, or nullopt when none lies in [from, to). Options are
        // {match case, whole word}. A to of 37 cuts the final letter off the match at 32, and
        // backward with a to of 31 meets 23 before 11.
        std::optional<std::size_t> at;
    } cases[] = {
        {"first", "circle", 0, text.size(), {}, false, 0},
        {"any case", "circle", 1, text.size(), {}, false, 11},
        {"match case", "Circle", 0, text.size(), {true, false}, false, 11},
        {"match case misses", "CIRCLE", 0, text.size(), {true, false}, false, std::nullopt},
        {"whole word skips $circles", "circle", 12, text.size(), {false, true}, false, 32},
        {"to the very end", "circle", 30, text.size(), {}, false, 32},
        {"range end is exclusive", "circle", 30, 37, {}, false, std::nullopt},
        {"backward: the last", "circle", 0, text.size(), {}, true, 32},
        {"backward within the range", "circle", 0, 31, {}, true, 23},
        {"backward whole word", "circle", 0, 31, {false, true}, true, 11},
        {"empty needle", "", 0, text.size(), {}, false, std::nullopt},
        {"not there", "square", 0, text.size(), {}, false, std::nullopt},
    };
    // An empty needle never matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.backward ? FindBackward(text, c.needle, c.from, c.to, c.options)
                             : FindForward(text, c.needle, c.from, c.to, c.options),
                  c.at);
    }
}

}  // namespace
