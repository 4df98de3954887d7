// A file name as a question may show it: the invisible characters that
// reorder the text around them (a right-to-left override makes
// "evil\u202Egnp.php" read as "evilphp.png") are written out as \u escapes.
#pragma once
#include <string>
#include <string_view>

namespace velinto {

// `name` (UTF-8 bytes) with every bidirectional control character (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) replaced by "\uXXXX";
// every other byte stays as it is.
std::string VisibleName(std::string_view name);

}  // namespace velinto
