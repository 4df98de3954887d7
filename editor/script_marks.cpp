#include "editor/script_marks.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

}  // namespace

TScriptMarks::TScriptMarks(QsciScintilla* editor) : QObject(editor), editor_(editor) {
    editor->markerDefine(QsciScintilla::LeftRectangle, kGutterMarker);
    editor->setMarkerBackgroundColor(QColor(0xE0, 0x00, 0x00), kGutterMarker);
    editor->markerDefine(QsciScintilla::Background, kLineMarker);
    editor->setMarkerBackgroundColor(QColor(0xFF, 0xD6, 0xD6), kLineMarker);
    editor->setMarginMarkerMask(0, editor->marginMarkerMask(0) | (1 << kGutterMarker));
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
                if (!(type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))) return;
                // A deletion joins the marks of the lines it removes to the line where it began.
                const int line = static_cast<int>(
                    editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
                Unmark(line, line + std::max(linesAdded, 0));
            });
}

void TScriptMarks::Mark(const std::vector<int>& lines, bool moveCaret) {
    int first = -1;
    for (int line : lines) {
        if (line < 1 || line > editor_->lines()) continue;
        editor_->markerAdd(line - 1, kGutterMarker);
        editor_->markerAdd(line - 1, kLineMarker);
        if (first < 0) first = line - 1;
    }
    if (first < 0 || !moveCaret) return;
    editor_->setCursorPosition(first, 0);
    editor_->ensureLineVisible(first);
    editor_->ensureCursorVisible();
}

void TScriptMarks::Clear() {
    editor_->markerDeleteAll(kGutterMarker);
    editor_->markerDeleteAll(kLineMarker);
}

void TScriptMarks::Unmark(int fromLine, int toLine) {
    for (int line = fromLine; line <= toLine; ++line) {
        editor_->markerDelete(line, kGutterMarker);
        editor_->markerDelete(line, kLineMarker);
    }
}
