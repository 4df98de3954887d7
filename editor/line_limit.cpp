#include "editor/line_limit.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "editor/scheme_lexer.h"
#include "editor/scintilla_calls.h"

namespace {

using Sci = QsciScintillaBase;

constexpr long kLastCaretColumn = 1024;  // 0-based: 1-based column 1025, just past column 1024

long ColumnOf(QsciScintilla* e, long position) {
    return SendToEditor(e, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(position));
}

// The width of columns 1 to 1024 in the text font, measured whole so that
// a fractional character width adds up exactly.
long ScrollWidth(QsciScintilla* e) {
    static const QByteArray columns(kLastCaretColumn, '0');
    return e->SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<unsigned long>(velinto::Style::Default),
                            columns.constData());
}

// The width of the text area: the view without the gutter and the small
// blank margins on both sides of the text.
long TextWidth(QsciScintilla* e) {
    long margins = SendToEditor(e, Sci::SCI_GETMARGINLEFT) + SendToEditor(e, Sci::SCI_GETMARGINRIGHT);
    for (unsigned long m = 0; m < static_cast<unsigned long>(SendToEditor(e, Sci::SCI_GETMARGINS)); ++m)
        margins += SendToEditor(e, Sci::SCI_GETMARGINWIDTHN, m);
    return e->viewport()->width() - margins;
}

// The messages that read and move one end of a selection and its anchor:
// the main selection's, or the corners of a rectangular selection.
struct Ends {
    bool rectangle;
    unsigned int caret, caretSpace, anchor, anchorSpace;
    unsigned int setCaret, setCaretSpace, setAnchor, setAnchorSpace;
};
constexpr Ends kMainSelection{false,
                              Sci::SCI_GETSELECTIONNCARET,
                              Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                              Sci::SCI_GETSELECTIONNANCHOR,
                              Sci::SCI_GETSELECTIONNANCHORVIRTUALSPACE,
                              Sci::SCI_SETSELECTIONNCARET,
                              Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE,
                              Sci::SCI_SETSELECTIONNANCHOR,
                              Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE};
constexpr Ends kRectangle{true,
                          Sci::SCI_GETRECTANGULARSELECTIONCARET,
                          Sci::SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE,
                          Sci::SCI_GETRECTANGULARSELECTIONANCHOR,
                          Sci::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE,
                          Sci::SCI_SETRECTANGULARSELECTIONCARET,
                          Sci::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE,
                          Sci::SCI_SETRECTANGULARSELECTIONANCHOR,
                          Sci::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE};

void LimitCaret(QsciScintilla* e, const Ends& ends) {
    const auto main = static_cast<unsigned long>(SendToEditor(e, Sci::SCI_GETMAINSELECTION));
    auto get = [&](unsigned int m) { return ends.rectangle ? SendToEditor(e, m) : SendToEditor(e, m, main); };
    auto set = [&](unsigned int m, long v) {
        ends.rectangle ? SendToEditor(e, m, static_cast<unsigned long>(v)) : SendToEditor(e, m, main, v);
    };
    const long caret = get(ends.caret), space = get(ends.caretSpace);
    const long column = ColumnOf(e, caret);
    if (column + space <= kLastCaretColumn) return;
    long position = caret, newSpace = kLastCaretColumn - column;  // in the blank space past the line's end
    if (column > kLastCaretColumn) {                              // inside a long line
        const long line = SendToEditor(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
        position = SendToEditor(e, Sci::SCI_FINDCOLUMN, static_cast<unsigned long>(line), kLastCaretColumn);
        newSpace = 0;
    }
    const bool empty = get(ends.anchor) == caret && get(ends.anchorSpace) == space;
    set(ends.setCaret, position);
    set(ends.setCaretSpace, newSpace);
    if (empty) {
        set(ends.setAnchor, position);
        set(ends.setAnchorSpace, newSpace);
    }
}

}  // namespace

void LimitLineWidth(QsciScintilla* editor) {
    SendToEditor(editor, Sci::SCI_SETSCROLLWIDTHTRACKING, 0);
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [editor] { KeepWithinLineLimit(editor); });
    KeepWithinLineLimit(editor);
}

void KeepWithinLineLimit(QsciScintilla* editor) {
    LimitCaret(editor, SendToEditor(editor, Sci::SCI_SELECTIONISRECTANGLE) ? kRectangle : kMainSelection);
    // Scrolling to a caret widens the scrolling width past the limit; narrow it again.
    const long width = ScrollWidth(editor);
    if (SendToEditor(editor, Sci::SCI_GETSCROLLWIDTH) != width)
        SendToEditor(editor, Sci::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(width));
    const long lastOffset = std::max(0L, width - TextWidth(editor));
    if (SendToEditor(editor, Sci::SCI_GETXOFFSET) > lastOffset)
        SendToEditor(editor, Sci::SCI_SETXOFFSET, static_cast<unsigned long>(lastOffset));
}

bool CaretAtLineLimit(QsciScintilla* editor) {
    if (SendToEditor(editor, Sci::SCI_GETSELECTIONEMPTY) == 0) return false;
    const long caret = SendToEditor(editor, Sci::SCI_GETCURRENTPOS);
    const auto main = static_cast<unsigned long>(SendToEditor(editor, Sci::SCI_GETMAINSELECTION));
    return ColumnOf(editor, caret) + SendToEditor(editor, Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, main) >=
           kLastCaretColumn;
}
