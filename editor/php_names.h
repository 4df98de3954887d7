// The bytes of PHP's names.
#pragma once

namespace velinto {

// A name starts with a letter, '_' or any byte from 0x80 up (so UTF-8 names
// are names), and goes on with those and digits.
inline bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}
inline bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

}  // namespace velinto
