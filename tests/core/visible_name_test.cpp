#include "app/visible_name.h"

#include <gtest/gtest.h>

using velinto::VisibleName;

namespace {

TEST(VisibleName, BidiControlsAreEscapedAndEverythingElseStays) {
    struct Case {
        std::string name, shown;
    };
    // After an invalid byte, an escape still follows for the control that comes next.
    const Case cases[] = {
        {"/home/ana/evil\xE2\x80\xAEgnp.php", "/home/ana/evil\\u202Egnp.php"},  // right-to-left override
        {"a\xE2\x80\x8E"
         "b\xE2\x80\x8F"
         "c\xE2\x81\xA6"
         "d\xE2\x81\xA9"
         "e\xD8\x9C",
         "a\\u200Eb\\u200Fc\\u2066d\\u2069e\\u061C"},
        {"/home/ana/gambar \xE2\x80\x94 \xE2\x80\x8B.php",
         "/home/ana/gambar \xE2\x80\x94 \xE2\x80\x8B.php"},  // a dash, a zero-width space
        {"/tmp/\xE2\x80", "/tmp/\xE2\x80"},                  // cut short: bytes as they are
        {"\xFF\xE2\x80\xAE", "\xFF\\u202E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleName(c.name), c.shown);
    }
}

}  // namespace
