// A script that holds every construct the editor's highlighter tells apart:
// HTML around PHP blocks, comments and strings over line ends, a heredoc
// with "?>" inside, numbers. The highlighting tests load copies of it, the
// editor's screenshot (tools/editor_screenshot.cpp) shows it.
#pragma once

#include <QByteArray>

namespace velinto::test {

inline const char* const kHighlightSample[] = {
    "<!DOCTYPE html>",
    "<html><body class=\"page",
    "wide\">&copy; <!-- note",
    "--> <b>Hello</b>",
    "<?php",
    "/* a picture",
    "   of a circle */",
    "$img = imagecreatetruecolor(200, 0x64);",
    "$text = <<<EOT",
    "  Size: $size ?> back in HTML <i>",
    "<?php $s = 'it''s'; // done",
    "function f(int $r): float { return 3.14 * $r ** 2; }",
    "?>",
    "<p>tail &amp; end</p>",
};

// `copies` copies of the sample, one after the other, each line ending in "\n".
inline QByteArray ScriptText(int copies) {
    QByteArray text;
    for (int c = 0; c < copies; ++c)
        for (const char* line : kHighlightSample) text += QByteArray(line) + "\n";
    return text;
}

}  // namespace velinto::test
