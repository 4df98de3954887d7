/*
 * Keeps a failed run's marks on a QScintilla editor: the constructor defines the two markers and
 * turns annotations on, Mark adds markers and message annotations to report lines, Clear drops
 * them all, and Unmark drops them from a range of lines. The marks live in the editor itself; this
 * object holds only the editor pointer and is the editor's child, so it goes with it. The
 * SCN_MODIFIED handler ties marks to editing: any insert or delete calls Unmark on the lines it
 * touched.
 */
#include "editor/script_marks.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <Qsci/qscistyle.h>

#include <algorithm>
#include <map>

namespace {

using Sci = QsciScintillaBase;

}  // namespace

TScriptMarks::TScriptMarks(QsciScintilla* editor) : QObject(editor), editor_(editor) {
    editor->markerDefine(QsciScintilla::LeftRectangle, kGutterMarker);
    editor->setMarkerBackgroundColor(QColor(0xE0, 0x00, 0x00), kGutterMarker);
    editor->markerDefine(QsciScintilla::Background, kLineMarker);
    editor->setMarkerBackgroundColor(QColor(0xFF, 0xD6, 0xD6), kLineMarker);
    // Only the gutter marker's bit joins margin 0's mask, so the red bar shows among the line
    // numbers; the line marker is a Background marker and colours the text area instead.
    editor->setMarginMarkerMask(0, editor->marginMarkerMask(0) | (1 << kGutterMarker));
    editor->setAnnotationDisplay(QsciScintilla::AnnotationStandard);
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
                // Style, marker and annotation changes also raise SCN_MODIFIED; only text edits
                // should unmark.
                if (!(type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))) return;
                // A deletion joins the marks of the lines it removes to the line where it began.
                const int line = static_cast<int>(
                    editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
                Unmark(line, line + std::max(linesAdded, 0));
            });
}

void TScriptMarks::Mark(const std::vector<LineMark>& marks, bool moveCaret) {
    // The message in the error colour on the marked line's light red, in
    // the editor's own font a little smaller than its text.
    QFont font = editor_->font();
    // The lexer's default font, when there is one, is what the text is drawn in; a 10 pt font
    // gives 9 pt messages, and anything under 7 pt gives 6 pt.
    if (editor_->lexer()) font = editor_->lexer()->defaultFont();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
    const QsciStyle style(kAnnotationStyle, QStringLiteral("error message"), QColor(0xB0, 0x00, 0x00),
                          QColor(0xFF, 0xD6, 0xD6), font);
    int first = -1;
    std::map<int, QString> texts;  // the texts of one line, one under the other
    for (const LineMark& mark : marks) {
        // Report lines count from 1, editor lines from 0, hence the "- 1" below.
        if (mark.line < 1 || mark.line > editor_->lines()) continue;
        editor_->markerAdd(mark.line - 1, kGutterMarker);
        editor_->markerAdd(mark.line - 1, kLineMarker);
        QString& text = texts[mark.line - 1];
        if (!mark.text.isEmpty()) text += (text.isEmpty() ? "" : "\n") + mark.text;
        // First in the report's order, not the lowest line number.
        if (first < 0) first = mark.line - 1;
    }
    for (const auto& [line, text] : texts)
        if (!text.isEmpty()) editor_->annotate(line, text, style);
    // With no line in range, or no moveCaret, the markers stay and the caret is left where it was.
    if (first < 0 || !moveCaret) return;
    editor_->setCursorPosition(first, 0);
    editor_->ensureLineVisible(first);
    editor_->ensureCursorVisible();
}

void TScriptMarks::Clear() {
    editor_->markerDeleteAll(kGutterMarker);
    editor_->markerDeleteAll(kLineMarker);
    editor_->clearAnnotations();
}

// Called with lines past the editor's end after multi-line edits; both ends are included.
void TScriptMarks::Unmark(int fromLine, int toLine) {
    for (int line = fromLine; line <= toLine; ++line) {
        editor_->markerDelete(line, kGutterMarker);
        editor_->markerDelete(line, kLineMarker);
        editor_->clearAnnotations(line);
    }
}
