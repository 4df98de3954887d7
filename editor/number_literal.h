// Changing a number of the script in place: the live picture's drag on a
// number and its keys that step the number under the caret.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velinto {

// A number literal in a line: a run of digits, perhaps with a decimal point
// and digits after it, and a minus sign in front where it cannot be a
// subtraction (after "(", ",", "=", an operator, a blank after one of these,
// or at the start of the line).
struct NumberLiteral {
    size_t start = 0;     // byte offset in the line
    size_t length = 0;    // bytes
    long long units = 0;  // the value in units of its last decimal place
    int decimals = 0;     // digits after the point
};

// The literal that the byte at `at` of `line` belongs to (or that ends right
// before it, as with a caret after the last digit); nothing when there is
// none, or when the digits belong to a name ($x1) or a literal that is not a
// plain decimal number (0x1f, 1e5).
std::optional<NumberLiteral> NumberLiteralAt(std::string_view line, size_t at);

// The literal's text after changing it by `steps` units of its last decimal
// place: "-" and "." as needed, its number of decimals kept.
std::string SteppedNumber(const NumberLiteral& literal, long long steps);

// How many units a drag of `dx` pixels moves a number: one per 2 pixels.
inline long long DragSteps(int dx) {
    return dx / 2;
}

}  // namespace velinto
