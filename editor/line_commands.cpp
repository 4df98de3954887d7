/*
 * Line commands built on raw Scintilla messages: the selection becomes a range of whole lines,
 * line texts are read from the document buffer, and each change is applied inside one undo action.
 * When a selection existed, it is set back to cover the lines afterwards.
 */
#include "editor/line_commands.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/line_comments.h"
#include "editor/scintilla_calls.h"

namespace {

constexpr int kIndentStep = 4;

using Sci = QsciScintillaBase;

std::string LineText(const QsciScintilla* e, int line) {
    const long begin = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // SCI_GETRANGEPOINTER points into the editor's own buffer, so the bytes are copied into a
    // string at once, before any edit can move them.
    const auto* text = reinterpret_cast<const char*>(
        SendToEditor(e, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(begin), end - begin));
    return std::string(text, static_cast<std::size_t>(end - begin));
}

void SelectLines(QsciScintilla* e, LineRange lines) {
    const long begin = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines.first));
    const long end = SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lines.last));
    // The caret goes to the end of the last line and the anchor to the start of the first, so
    // whole lines end up selected.
    SendToEditor(e, Sci::SCI_SETSELECTION, static_cast<unsigned long>(end), begin);
}

}  // namespace

LineRange SelectedLines(const QsciScintilla* editor) {
    const long start = SendToEditor(editor, Sci::SCI_GETSELECTIONSTART);
    const long end = SendToEditor(editor, Sci::SCI_GETSELECTIONEND);
    LineRange lines;
    lines.first = static_cast<int>(SendToEditor(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    lines.last = static_cast<int>(SendToEditor(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    if (lines.last > lines.first &&
        SendToEditor(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines.last)) == end)
        --lines.last;
    return lines;
}

void ToggleComment(QsciScintilla* editor) {
    const LineRange lines = SelectedLines(editor);
    const bool selected = SendToEditor(editor, Sci::SCI_GETSELECTIONEMPTY) == 0;
    std::vector<std::string> texts;
    for (int line = lines.first; line <= lines.last; ++line) texts.push_back(LineText(editor, line));
    const std::vector<std::string> toggled = velinto::ToggleLineComments(texts);
    editor->beginUndoAction();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each line differs by one insertion or one removal: edit only that,
        // so the caret keeps its place in the text.
        const std::string& was = texts[i];
        const std::string& now = toggled[i];
        // at is the first byte where the old and new text differ: "    x" becoming "    // x"
        // gives 4, and the inserted piece is "// ".
        const auto at =
            static_cast<std::size_t>(std::mismatch(was.begin(), was.end(), now.begin(), now.end()).first - was.begin());
        // The line start is asked for anew on each pass, since edits on earlier lines shift later
        // positions.
        const long position =
            SendToEditor(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines.first) + i) +
            static_cast<long>(at);
        if (now.size() > was.size())
            editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(position),
                                  now.substr(at, now.size() - was.size()).c_str());
        else if (now.size() < was.size())
            SendToEditor(editor, Sci::SCI_DELETERANGE, static_cast<unsigned long>(position),
                         static_cast<long>(was.size() - now.size()));
    }
    editor->endUndoAction();
    if (selected) SelectLines(editor, lines);
}

void IndentLines(QsciScintilla* editor, bool right) {
    const LineRange lines = SelectedLines(editor);
    const bool selected = SendToEditor(editor, Sci::SCI_GETSELECTIONEMPTY) == 0;
    // With tabs off, SCI_SETLINEINDENTATION writes blanks only.
    SendToEditor(editor, Sci::SCI_SETUSETABS, 0);
    editor->beginUndoAction();
    for (int line = lines.first; line <= lines.last; ++line) {
        if (right && LineText(editor, line).empty()) continue;  // no blanks on an empty line
        const long indent = SendToEditor(editor, Sci::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line));
        // Right goes to the next multiple of 4 (5 to 8, 8 to 12); left to the one below (5 to 4, 8
        // to 4, 0 to 0, as -1/4 truncates to 0).
        const long target =
            right ? (indent / kIndentStep + 1) * kIndentStep : std::max(0L, (indent - 1) / kIndentStep * kIndentStep);
        SendToEditor(editor, Sci::SCI_SETLINEINDENTATION, static_cast<unsigned long>(line), target);
    }
    editor->endUndoAction();
    if (selected) SelectLines(editor, lines);
}

void GoToLine(QsciScintilla* editor, int line) {
    const int count = static_cast<int>(SendToEditor(editor, Sci::SCI_GETLINECOUNT));
    // The 1-based line is clamped to the document, then made 0-based; max keeps the range valid if
    // the count is 0.
    const int target = std::clamp(line, 1, std::max(count, 1)) - 1;
    SendToEditor(editor, Sci::SCI_GOTOLINE, static_cast<unsigned long>(target));
    SendToEditor(editor, Sci::SCI_SCROLLCARET);
}
