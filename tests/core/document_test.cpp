#include <gtest/gtest.h>

#include <vector>

#include "app/full_stop.h"
#include "editor/caret_index.h"
#include "editor/document_name.h"

using namespace velinto;

namespace {

CaretPos Caret(const std::vector<size_t>& lengths, size_t index) {
    return CaretAtIndex(
        lengths.size(), [&](size_t i) { return lengths[i]; }, index);
}

TEST(CaretAtIndex, EachLineCoversItsCharactersAndATwoCharacterBreak) {
    struct Case {
        std::vector<size_t> lengths;
        size_t index;
        CaretPos expected;
    };
    const Case cases[] = {
        {{5, 0, 2}, 7, {1, 0}},  // "<?php": the start of line 2
        {{6, 0, 2}, 7, {0, 7}},  // a longer first line: beyond its end, on line 1
        {{8}, 7, {0, 7}},        {{5, 0, 2}, 0, {0, 0}},
        {{5, 0, 2}, 6, {0, 6}},  // inside the break: beyond the end of line 1
        {{5, 0, 2}, 9, {2, 0}},  {{5, 0, 2}, 12, {2, 3}},
        {{5, 0, 2}, 13, {2, 0}},  // past the last line: the start of the last line
        {{}, 7, {0, 0}},          // no lines
        {{3}, 1000, {0, 0}},
    };
    for (const Case& c : cases) {
        const CaretPos got = Caret(c.lengths, c.index);
        EXPECT_EQ(got, c.expected) << "index " << c.index << " gave " << got.line << ":" << got.column;
    }
}

TEST(DocumentFile, NamesTheFileAndTheCaption) {
    DocumentFile doc;
    EXPECT_TRUE(doc.SetFileName(""));
    EXPECT_EQ(doc.Caption(), "Velinto v1.10 - untitled");
    EXPECT_EQ(doc.FFileDir, "");

    EXPECT_TRUE(doc.SetFileName("/home/ana/pics/it's a\\b.php"));
    EXPECT_EQ(doc.FFileName, "/home/ana/pics/it's a\\b.php");
    EXPECT_EQ(doc.FFileDir, "/home/ana/pics/");
    EXPECT_EQ(doc.FFileDirFwd, "/home/ana/pics/");
    EXPECT_EQ(doc.Caption(), "Velinto v1.10 - /home/ana/pics/it's a\\b.php");

    EXPECT_FALSE(doc.SetFileName("/home/ana/pics/it's a\\b.php"));  // the same name changes nothing
    EXPECT_TRUE(doc.SetFileName(""));
    EXPECT_TRUE(doc.SetFileName(""));  // an empty name always refreshes
    EXPECT_EQ(doc.FFileName, "");
    EXPECT_EQ(doc.Caption(), "Velinto v1.10 - untitled");

    EXPECT_TRUE(doc.SetFileName("/x.php"));
    EXPECT_EQ(doc.FFileDir, "/");
}

TEST(WithFullStop, AddsAFullStopUnlessTheLastCharacterIsAtMostOne) {
    EXPECT_EQ(WithFullStop("Cannot open file \"a\". No such file or directory"),
              "Cannot open file \"a\". No such file or directory.");
    EXPECT_EQ(WithFullStop("Done."), "Done.");
    EXPECT_EQ(WithFullStop("Really?"), "Really?.");  // '?' comes after '.'
    EXPECT_EQ(WithFullStop("list-"), "list-");       // '-' comes before '.'
    EXPECT_EQ(WithFullStop("line\r\n"), "line\r\n");
    EXPECT_EQ(WithFullStop(""), "");
}

}  // namespace
