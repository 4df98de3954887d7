#include "app/visible_name.h"

#include <cstdio>

namespace velinto {

namespace {

// The code point of a bidirectional control starting at `s`, with its length
// in bytes; 0 when none starts there.
unsigned BidiControlAt(std::string_view s, size_t& length) {
    // Bytes past the end read as 0, so a sequence cut short never matches.
    const auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    if (byte(0) == 0xD8 && byte(1) == 0x9C) {
        length = 2;
        return 0x061C;
    }
    if (byte(0) != 0xE2) return 0;
    // Decodes a three-byte sequence E2 xx yy as 0x2000 plus its low twelve bits; E2 80 AE gives
    // 0x202E.
    const unsigned code = 0x2000 + ((byte(1) & 0x3F) << 6) + (byte(2) & 0x3F);
    const bool control =
        (byte(1) == 0x80 && (code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E))) ||
        (byte(1) == 0x81 && code >= 0x2066 && code <= 0x2069);
    if (!control || (byte(2) & 0xC0) != 0x80) return 0;
    length = 3;
    return code;
}

}  // namespace

std::string VisibleName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        size_t length = 0;
        if (const unsigned code = BidiControlAt(name.substr(i), length)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", code);
            shown += escape;
            i += length;
        } else {
            shown += name[i++];
        }
    }
    return shown;
}

}  // namespace velinto
