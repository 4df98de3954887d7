/*
 * Plugs the line highlighter into a QsciScintilla as a custom lexer with 8-bit style numbers. When
 * Scintilla calls styleText for a range, the lexer turns it into lines and lets states_ choose
 * which lines to paint from each line's stored start state. PaintLine turns a line's spans into
 * one style byte per text byte, using the offset set on the caret's line. SCN_MODIFIED
 * notifications tell states_ which lines changed, and a caret move repaints the old and new caret
 * lines so their style set switches. The painting_ flag tells the lexer's own style changes apart
 * from restyling done by anyone else.
 */
#include "editor/scheme_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

using velinto::LineState;
using velinto::LookOf;
using velinto::Span;
using velinto::Style;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

QColor Rgb(std::uint32_t rgb) {
    // Unpacks 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

TSchemeLexer::TSchemeLexer(QObject* parent) : QsciLexerCustom(parent) {}

void TSchemeLexer::SetBaseLook(const QFont& font, const QColor& text, const QColor& background) {
    setDefaultFont(font);
    setDefaultColor(text);
    setDefaultPaper(background);
}

int TSchemeLexer::PointSize() const {
    return defaultFont().pointSize();
}

void TSchemeLexer::SetPointSize(int points) {
    QFont base = defaultFont();
    base.setPointSize(points);
    setDefaultFont(base);
    // 256 covers every 8-bit style number; IsStyle skips those outside both sets, so only real
    // styles get a font.
    for (int style = 0; style < 256; ++style) {
        if (!IsStyle(style)) continue;
        QFont f = font(style);
        f.setPointSize(points);
        setFont(f, style);  // the editor follows through fontChanged
    }
}

bool TSchemeLexer::IsStyle(int style) const {
    // A number from 64 up is the caret-line copy of style number - 64; for example, 66 is style 2
    // on the caret line.
    const int s = style >= kCurrentLineOffset ? style - kCurrentLineOffset : style;
    return s >= 0 && s < velinto::kStyleCount;
}

QString TSchemeLexer::description(int style) const {
    if (!IsStyle(style)) return {};
    const bool current = style >= kCurrentLineOffset;
    const QString name =
        QString::fromLatin1(LookOf(static_cast<Style>(current ? style - kCurrentLineOffset : style)).name);
    return current ? name + QStringLiteral(" (current line)") : name;
}

QColor TSchemeLexer::defaultColor(int style) const {
    if (!IsStyle(style)) return defaultColor();
    const bool current = style >= kCurrentLineOffset;
    const velinto::StyleLook& look = LookOf(static_cast<Style>(current ? style - kCurrentLineOffset : style));
    if (look.hasColour) return Rgb(look.colour);
    // Caret-line styles without a colour of their own fall to navy; ordinary styles fall to the
    // base text colour.
    return current ? kNavy : defaultColor();
}

QFont TSchemeLexer::defaultFont(int style) const {
    QFont f = defaultFont();
    if (!IsStyle(style)) return f;
    // Bold, italic and background are the same in both sets, so style % 64 picks the base style
    // for either number.
    const velinto::StyleLook& look = LookOf(static_cast<Style>(style % kCurrentLineOffset));
    f.setBold(look.bold);
    f.setItalic(look.italic);
    return f;
}

QColor TSchemeLexer::defaultPaper(int style) const {
    if (!IsStyle(style)) return defaultPaper();
    const velinto::StyleLook& look = LookOf(static_cast<Style>(style % kCurrentLineOffset));
    return look.hasBackground ? Rgb(look.background) : defaultPaper();
}

void TSchemeLexer::setEditor(QsciScintilla* newEditor) {
    // Drops the previous editor's connections so its edits and caret moves no longer reach this
    // lexer.
    if (QsciScintilla* old = editor()) disconnect(old, nullptr, this, nullptr);
    QsciLexerCustom::setEditor(newEditor);
    if (!newEditor) return;
    // Starts tracking as many lines as the new editor holds, none of them highlighted yet.
    states_.Reset(static_cast<std::size_t>(newEditor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)));
    int line = 0, index = 0;
    newEditor->getCursorPosition(&line, &index);
    caretLine_ = line;
    connect(newEditor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
                TextModified(position, type, length, linesAdded);
            });
    connect(newEditor, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { CaretMoved(line); });
}

void TSchemeLexer::TextModified(int position, int type, int length, int linesAdded) {
    QsciScintilla* ed = editor();
    // Inserts and deletes shift or invalidate stored line states from the edited line on;
    // linesAdded is negative when lines were removed.
    if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) {
        const auto line =
            static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
        states_.Edited(line, linesAdded);
    } else if ((type & QsciScintillaBase::SC_MOD_CHANGESTYLE) && !painting_) {
        // Someone else restyled text (clearing the styles, for instance): those
        // lines must be highlighted again when Scintilla asks.
        const auto first =
            static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
        const auto last =
            static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position + length));
        states_.Forget(first, last);
    }
}

void TSchemeLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    const auto lines = static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    // A line count that differs from the one being tracked means edits were missed, so every
    // stored state is dropped.
    if (lines != states_.LineCount()) states_.Reset(lines);  // out of step: start over
    const auto first = static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    // end is exclusive, so a range ending at the start of a line does not pull that line in.
    const auto last = static_cast<std::size_t>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
    const std::size_t next =
        states_.Update(first, last, [this](std::size_t line, const LineState& s) { return PaintLine(line, s); });
    // Lines after the painted ones that still hold good styles count as styled.
    const long styledTo = next >= states_.LineCount() ? ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)
                                                      : ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                                          static_cast<unsigned long>(next));
    // Moving the end-styled position to the first line still owed makes Scintilla call styleText
    // again from there when it needs those lines.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, styledTo, 0xFF);
}

LineState TSchemeLexer::PaintLine(std::size_t line, const LineState& start) {
    QsciScintilla* ed = editor();
    const long lineStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line));
    // SCI_LINELENGTH includes the line's end bytes, so the highlighter sees them. An empty last
    // line skips GETRANGEPOINTER and uses "" to keep the view valid.
    const char* text = length > 0 ? reinterpret_cast<const char*>(
                                        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, lineStart, length))
                                  : "";
    spans_.clear();
    const LineState end =
        velinto::HighlightLine(std::string_view(text, static_cast<std::size_t>(length)), start, spans_);
    const bool current = static_cast<int>(line) == caretLine_;
    // Every byte starts as Default for this line's set, and each span then overwrites its own
    // bytes.
    styleBytes_.assign(static_cast<std::size_t>(length), static_cast<char>(StyleNumber(Style::Default, current)));
    for (const Span& s : spans_) {
        std::fill_n(styleBytes_.begin() + static_cast<std::ptrdiff_t>(s.begin), s.length,
                    static_cast<char>(StyleNumber(s.style, current)));
    }
    // Setting styles raises SC_MOD_CHANGESTYLE; with the flag set, TextModified does not take it
    // as outside restyling and forget the line just painted.
    painting_ = true;
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, lineStart, 0xFF);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, length, styleBytes_.data());
    painting_ = false;
    return end;
}

void TSchemeLexer::CaretMoved(int line) {
    if (line == caretLine_) return;
    const int old = caretLine_;
    caretLine_ = line;
    // The old line is repainted first, then the new one, so each gets the set that fits where the
    // caret now is.
    RepaintLine(old);
    RepaintLine(line);
}

// Paints a line again with the styles that fit whether it holds the caret.
// A line not highlighted yet gets them when Scintilla asks for it.
void TSchemeLexer::RepaintLine(int line) {
    QsciScintilla* ed = editor();
    if (!ed || line < 0 || !states_.IsHighlighted(static_cast<std::size_t>(line))) return;
    // PaintLine moves the end-styled position to the repainted line; restoring it afterwards keeps
    // Scintilla asking for the lines it had not styled yet.
    const long styledTo = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    states_.Repaint(static_cast<std::size_t>(line),
                    [this](std::size_t l, const LineState& s) { return PaintLine(l, s); });
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, styledTo, 0xFF);
}
