// Which call and argument the caret stands in.
#include "editor/call_context.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

TEST(CallContext, InnermostOpenCallAndItsArgument) {
    struct Case {
        const char* before;
        std::optional<CallContext> call;
    } cases[] = {
        {"circle(", CallContext{"circle", 0, 0}},
        {"  circle(10, ", CallContext{"circle", 2, 1}},
        {"circle (10, 20, ", CallContext{"circle", 0, 2}},
        {"circle(10, rand(1, 2), ", CallContext{"circle", 0, 2}},      // a nested call closed
        {"circle(10, rand(1, ", CallContext{"rand", 11, 1}},           // inside the nested one
        {"text(\"a, b\", 'c,', ", CallContext{"text", 0, 2}},          // commas in strings
        {"text(\"say \\\"hi, there\", ", CallContext{"text", 0, 1}},   // an escaped quote
        {"polygon([[1, 2], [3, 4]], ", CallContext{"polygon", 0, 1}},  // commas in an array
        {"polygon([[1, 2], ", CallContext{"polygon", 0, 0}},
        {"circle(1, /* a, b */ 2, ", CallContext{"circle", 0, 2}},
        {"circle(1, // a, b\n 2, ", CallContext{"circle", 0, 2}},
        {"circle(1, 2, 3)", std::nullopt},               // closed
        {"circle(1, 2; ", std::nullopt},                 // a statement's end
        {"(1, ", std::nullopt},                          // no name
        {"$f(1, ", std::nullopt},                        // a variable called
        {"circle($f(1, ", CallContext{"circle", 0, 0}},  // the call around it
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(OpenCallAt(c.before), c.call);
    }
}

TEST(CallContext, OnlyTheCallsWanted) {
    auto drawing = [](std::string_view name) { return name == "circle"; };
    EXPECT_EQ(OpenCallAt("circle(10, rand(1, ", drawing), (CallContext{"circle", 0, 1}));
    EXPECT_EQ(OpenCallAt("rand(1, ", drawing), std::nullopt);
}

}  // namespace
