/*
 * Finds the decimal literal around one byte of a line and rewrites it after stepping it by whole
 * units of its last decimal place. NumberLiteralAt takes the run of digits and points touching the
 * position. It rejects runs that are joined to a name, hold two points or have a point at either
 * end. It then reads the digits into an integer count of last-place units, and takes a preceding
 * minus only where SignAt shows it cannot be a subtraction. SteppedNumber adds the steps to those
 * units and puts the point back at the same number of decimals.
 */
#include "editor/number_literal.h"

#include <cctype>
#include <cstdlib>

namespace velinto {

namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool NamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// A minus at `minus` is a sign when what stands before it (blanks skipped)
// cannot end an operand.
bool SignAt(std::string_view line, size_t minus) {
    size_t i = minus;
    while (i > 0 && (line[i - 1] == ' ' || line[i - 1] == '\t')) --i;
    if (i == 0) return true;
    const char before = line[i - 1];
    return !(NamePart(before) || before == ')' || before == ']' || before == '.' || before == '\'' || before == '"');
}

}  // namespace

std::optional<NumberLiteral> NumberLiteralAt(std::string_view line, size_t at) {
    auto numberPart = [&](size_t i) { return i < line.size() && (Digit(line[i]) || line[i] == '.'); };
    size_t pos = at;
    // A position on a minus directly before a digit moves onto the digit, so "-5" with `at` on the
    // minus still finds 5.
    if (pos < line.size() && line[pos] == '-' && pos + 1 < line.size() && Digit(line[pos + 1])) ++pos;  // on its sign
    // When this byte is not a digit or a usable point, the byte before it is tried, so a caret
    // just after "12" still finds 12. A point with no digit on either side counts as outside any
    // number.
    if (!numberPart(pos) || (line[pos] == '.' && !(pos > 0 && Digit(line[pos - 1])) && !numberPart(pos + 1))) {
        if (pos > 0 && numberPart(pos - 1))
            --pos;
        else
            return std::nullopt;
    }
    size_t start = pos, end = pos;
    while (start > 0 && numberPart(start - 1)) --start;
    while (numberPart(end)) ++end;
    // Not part of a name, nor of a literal in another form.
    if (start > 0 && NamePart(line[start - 1])) return std::nullopt;
    if (end < line.size() && NamePart(line[end])) return std::nullopt;
    const std::string_view digits = line.substr(start, end - start);
    const size_t point = digits.find('.');
    // Two points, as in "1.2.3", mean the run is not one literal.
    if (point != std::string_view::npos && digits.find('.', point + 1) != std::string_view::npos) return std::nullopt;
    // "1." and ".5" are refused: a point needs digits on both sides so that the stepped text keeps
    // its form.
    if (digits.front() == '.' || digits.back() == '.') return std::nullopt;
    // At most 18 digits keep units below 10^18, within long long, so the accumulation below cannot
    // overflow.
    if (digits.size() > 18) return std::nullopt;
    NumberLiteral literal;
    // Example: "3.25" has its point at index 1 and size 4, giving decimals 2 and units 325.
    literal.decimals = point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    for (char c : digits)
        if (c != '.') literal.units = literal.units * 10 + (c - '0');
    // "x-3" keeps 3 positive because "x" can end an operand; "(-3" gives units -3 with start moved
    // onto the minus.
    if (start > 0 && line[start - 1] == '-' && SignAt(line, start - 1)) {
        --start;
        literal.units = -literal.units;
    }
    literal.start = start;
    literal.length = end - start;
    return literal;
}

// GCC 12 at -O2/-O3 reports a false -Wrestrict overlap inside libstdc++'s
// std::string::insert here (GCC bug 105329); the copy never overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string SteppedNumber(const NumberLiteral& literal, long long steps) {
    // Example: units 5 with decimals 2 (0.05), stepped by -7, gives -2; "2" is padded to "002",
    // the point goes before the last two digits giving "0.02", and the result is "-0.02".
    const long long units = literal.units + steps;
    std::string digits = std::to_string(std::llabs(units));
    if (literal.decimals > 0) {
        // Padding to decimals + 1 digits leaves at least one digit before the point, so 0.05 is
        // never written ".05".
        if (digits.size() <= static_cast<size_t>(literal.decimals))
            digits.insert(0, static_cast<size_t>(literal.decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(literal.decimals), ".");
    }
    return units < 0 ? "-" + digits : digits;
}
#pragma GCC diagnostic pop

}  // namespace velinto
