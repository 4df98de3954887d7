#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// A new document's text: the lines "<?php", an empty line and "?>".
inline constexpr const char* kNewDocumentText = "<?php\n\n?>";
// Where New and Open place the caret: character index 7, the start of line 2
// when line 1 is "<?php".
inline constexpr size_t kStartCaretIndex = 7;

enum class LineBreak { CrLf, Lf, Cr };

const char* LineBreakText(LineBreak style);

// Splits text into lines: CR LF, a lone CR and a lone LF each end a line.
// A final break does not start another line; empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// What loading a script file gives: its lines without trailing blank lines
// (empty or holding only characters up to and including the space), and the
// style of its breaks (LF when only LF, CR when only CR, CR LF otherwise).
struct ScriptText {
    std::vector<std::string> lines;
    LineBreak style = LineBreak::CrLf;
};
ScriptText ParseScript(std::string_view bytes);

// An installed example or exercise as it opens: as ParseScript, but a file
// that ends in a blank line keeps one empty line at its end, so that what is
// typed at the end (Ctrl+End) starts a line of its own instead of continuing
// the last comment.
ScriptText ParseExampleScript(std::string_view bytes);

// The bytes of a script file: every line but the last followed by the style's break.
std::string SerializeScript(const std::vector<std::string>& lines, LineBreak style);

// The editor text as change tracking compares it: every line followed by CR LF.
std::string EditorText(const std::vector<std::string>& lines);

// The same, straight from the editor's buffer, whose lines are separated by
// breaks (a break at the end starts a last, empty line; an empty buffer has no lines).
std::string EditorTextOf(std::string_view editorBuffer);

// The bytes of a script file written from the editor's buffer.
std::string ScriptBytesOf(std::string_view editorBuffer, LineBreak style);

}  // namespace velinto
