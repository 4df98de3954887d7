/*
 * Checks that NumberLiteralAt finds a plain decimal literal touching a column and reports its
 * span, its value as whole units and its count of decimals. It also checks that SteppedNumber
 * rewrites such a literal by a number of steps and that DragSteps turns a drag into steps. Units
 * and decimals go together: "0.25" is 25 units with 2 decimals, so one step moves its last digit.
 */
#include "editor/number_literal.h"

#include <gtest/gtest.h>

using namespace velinto;

// The column may fall on a digit or just after the last one. Hex, exponents, digits inside a name,
// two dots and text inside quotes give nothing. A minus joins the literal after "=" or "(", but
// not after an operand like $a.
TEST(NumberLiteral, FoundAroundThePlaceAndOnlyAsAPlainNumber) {
    struct Case {
        const char* line;
        size_t at;
        bool found;
        const char* text;  // the literal's bytes
        long long units;
        int decimals;
    } const cases[] = {
        {"circle(120, 85, 30);", 8, true, "120", 120, 0},
        {"circle(120, 85, 30);", 10, true, "120", 120, 0},  // right after the last digit
        {"circle(120, 85, 30);", 12, true, "85", 85, 0},
        {"circle(120, 85, 30);", 6, false, "", 0, 0},
        {"$r = 0.25;", 6, true, "0.25", 25, 2},
        {"$r = -4;", 6, true, "-4", -4, 0},
        {"$r = $a - 4;", 11, true, "4", 4, 0},  // a subtraction, not a sign
        {"f(-1.5)", 3, true, "-1.5", -15, 1},
        {"$x1 = 2;", 2, false, "", 0, 0},
        {"$c = 0x1f;", 5, false, "", 0, 0},
        {"$e = 1e5;", 5, false, "", 0, 0},
        {"$v = 1.2.3;", 5, false, "", 0, 0},
        {"$s = 'a';", 7, false, "", 0, 0},
        {"7", 0, true, "7", 7, 0},
        {"", 0, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.line << " at " << c.at);
        const auto literal = NumberLiteralAt(c.line, c.at);
        EXPECT_EQ(literal.has_value(), c.found);
        // Stops when nothing was found, so an empty optional is never dereferenced.
        if (!literal || !c.found) continue;
        EXPECT_EQ(std::string(c.line).substr(literal->start, literal->length), c.text);
        EXPECT_EQ(literal->units, c.units);
        EXPECT_EQ(literal->decimals, c.decimals);
    }
}

// "1.5" by 5 is 15 + 5 = 20 units, printed with one decimal as "2.0". "0.25" by -30 is -5 units,
// printed as "-0.05".
TEST(NumberLiteral, SteppingKeepsTheDecimalsAndCrossesZero) {
    struct Case {
        const char* line;
        long long steps;
        const char* text;
    } const cases[] = {
        {"120", 5, "125"}, {"120", -121, "-1"}, {"0.25", 1, "0.26"}, {"0.25", -30, "-0.05"},
        {"1.5", 5, "2.0"}, {"-1.5", 20, "0.5"}, {"0", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.line << " by " << c.steps);
        const auto literal = NumberLiteralAt(c.line, 0);
        ASSERT_TRUE(literal.has_value());
        EXPECT_EQ(SteppedNumber(*literal, c.steps), c.text);
    }
    // Pins the drag-to-step scale in both directions.
    EXPECT_EQ(DragSteps(7), 3);
    EXPECT_EQ(DragSteps(-4), -2);
}
