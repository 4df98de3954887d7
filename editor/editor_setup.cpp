#include "editor/editor_setup.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <string>

#include "editor/auto_indent.h"
#include "editor/line_limit.h"
#include "editor/scheme_lexer.h"
#include "editor/scintilla_calls.h"
#include "editor/zoom.h"

namespace {

using Sci = QsciScintillaBase;

using velinto::kGutterStartPointSize;
using velinto::kStartPointSize;
constexpr int kMarginLineColumn = 80;
constexpr int kTabWidth = 8;

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}

// 2 + 2 + 4 pixels around three digits of the gutter font; four-digit
// line numbers do not widen it.
void SetGutterWidth(QsciScintilla* e) {
    const int digit = static_cast<int>(e->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, "0"));
    e->setMarginWidth(0, 2 + 2 + 4 + 3 * digit);
}

void SetFontSizes(QsciScintilla* e, int points, int gutterPoints) {
    if (auto* lexer = qobject_cast<TSchemeLexer*>(e->lexer())) lexer->SetPointSize(points);
    SendToEditor(e, Sci::SCI_STYLESETSIZE, Sci::STYLE_DEFAULT, points);
    e->setMarginsFont(TextFont(gutterPoints));
    SetGutterWidth(e);
    KeepWithinLineLimit(e);
}

// The bytes of the editor from `from` to `to`.
std::string TextBetween(QsciScintilla* e, long from, long to) {
    std::string text;
    for (long p = from; p < to; ++p)
        text += static_cast<char>(SendToEditor(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(p)));
    return text;
}

// A new line starts with the blanks that begin the line before it, a step
// more after a line that opens a block.
void AutoIndent(QsciScintilla* e) {
    const long caret = SendToEditor(e, Sci::SCI_GETCURRENTPOS);
    const long line = SendToEditor(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    if (line == 0) return;
    const long prevStart = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long prevEnd = SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    const long lineStart = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const std::string indent =
        velinto::IndentOfNewLine(TextBetween(e, prevStart, prevEnd), TextBetween(e, lineStart, lineEnd));
    if (indent.empty()) return;
    e->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(lineStart), indent.c_str());
    if (caret == lineStart)
        SendToEditor(e, Sci::SCI_GOTOPOS, static_cast<unsigned long>(lineStart + static_cast<long>(indent.size())));
}

// A "}" typed on a line of blanks alone moves back a step with it.
void OutdentClosingBrace(QsciScintilla* e) {
    if (SendToEditor(e, Sci::SCI_GETSELECTIONS) != 1) return;
    const long caret = SendToEditor(e, Sci::SCI_GETCURRENTPOS);
    const long line = SendToEditor(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long brace = caret - 1;
    if (brace <= lineStart || SendToEditor(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(brace)) != '}') return;
    const std::string blanks = TextBetween(e, lineStart, brace);
    if (velinto::LeadingBlanks(blanks).size() != blanks.size()) return;
    const std::string less = velinto::OneStepLess(blanks);
    SendToEditor(e, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(lineStart), brace);
    e->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(less.size()), less.c_str());
    SendToEditor(e, Sci::SCI_GOTOPOS, static_cast<unsigned long>(lineStart + static_cast<long>(less.size()) + 1));
}

// Backspace with the caret inside a line's leading blanks goes back to the
// indentation of the nearest line above that is indented less (the line's
// start when there is none). Returns false when Backspace is an ordinary one.
bool BackspaceToIndent(QsciScintilla* e) {
    if (SendToEditor(e, Sci::SCI_GETSELECTIONEMPTY) == 0 || SendToEditor(e, Sci::SCI_GETSELECTIONS) != 1) return false;
    if (SendToEditor(e, Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0) > 0) return false;
    const long caret = SendToEditor(e, Sci::SCI_GETCURRENTPOS);
    const long line = SendToEditor(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long column = SendToEditor(e, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(caret));
    if (column == 0) return false;
    for (long p = lineStart; p < caret; ++p)
        if (!IsBlank(static_cast<int>(SendToEditor(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(p)))))
            return false;
    long target = 0;
    for (long l = line - 1; l >= 0; --l) {
        const bool blankLine = SendToEditor(e, Sci::SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(l)) ==
                               SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(l));
        const long indent = SendToEditor(e, Sci::SCI_GETLINEINDENTATION, static_cast<unsigned long>(l));
        if (!blankLine && indent < column) {
            target = indent;
            break;
        }
    }
    const long from = SendToEditor(e, Sci::SCI_FINDCOLUMN, static_cast<unsigned long>(line), target);
    const long fill =
        target - SendToEditor(e, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(from));  // a tab straddled the target
    e->beginUndoAction();
    SendToEditor(e, Sci::SCI_DELETERANGE, static_cast<unsigned long>(from), caret - from);
    if (fill > 0)
        e->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(from),
                         QByteArray(static_cast<int>(fill), ' ').constData());
    e->endUndoAction();
    SendToEditor(e, Sci::SCI_GOTOPOS, static_cast<unsigned long>(from + fill));
    return true;
}

// End goes to just after the line's last non-blank character; from there,
// a second End goes to the line's end. With Shift it extends the selection.
void SmartEnd(QsciScintilla* e, bool extend) {
    const long caret = SendToEditor(e, Sci::SCI_GETCURRENTPOS);
    const long line = SendToEditor(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = SendToEditor(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = SendToEditor(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    long afterText = lineEnd;
    while (afterText > lineStart &&
           IsBlank(static_cast<int>(SendToEditor(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(afterText - 1)))))
        --afterText;
    if (afterText == lineStart) afterText = lineEnd;  // nothing but blanks
    const long virtualSpace = SendToEditor(e, Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                                           static_cast<unsigned long>(SendToEditor(e, Sci::SCI_GETMAINSELECTION)));
    const long target = (caret == afterText && virtualSpace == 0) ? lineEnd : afterText;
    if (extend) {
        const long anchor = SendToEditor(e, Sci::SCI_GETANCHOR);
        SendToEditor(e, Sci::SCI_SETSELECTION, static_cast<unsigned long>(target), anchor);
    } else {
        SendToEditor(e, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(target));
    }
    KeepWithinLineLimit(e);
    SendToEditor(e, Sci::SCI_CHOOSECARETX);
    SendToEditor(e, Sci::SCI_SCROLLCARET);
}

// Tab and Shift+Tab move the keyboard focus, as in a dialog.
void MoveFocus(QsciScintilla* e, bool forward) {
    QWidget* w = e;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != e && w->window() == e->window() && !e->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w && w != e);
}

class TEditorKeys : public QObject {
public:
    explicit TEditorKeys(QsciScintilla* editor) : QObject(editor), editor_(editor), view_(editor->viewport()) {
        editor->installEventFilter(this);
        view_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The font size changes only by the zoom keys: Ctrl with the wheel does nothing,
        // over the text or passed on to the editor by a scroll bar at its end.
        if ((watched == editor_ || watched == view_) && event->type() == QEvent::Wheel)
            return static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier;
        if (watched != editor_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys act on a caret within the line limit, also when it has moved
        // since the last screen update.
        KeepWithinLineLimit(editor_);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // With the completion list open, Tab takes the word chosen.
                if (!plain || editor_->isListActive()) return false;
                MoveFocus(editor_, key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
                return true;
            case Qt::Key_Backspace:
                return mods == Qt::NoModifier && BackspaceToIndent(editor_);
            case Qt::Key_End:
                if (!plain) return false;
                SmartEnd(editor_, mods & Qt::ShiftModifier);
                return true;
            case Qt::Key_Equal:
            case Qt::Key_Plus:
            case Qt::Key_Minus:
            case Qt::Key_Underscore:
                // With Ctrl these keys zoom when they are released; pressed, they type
                // nothing, whatever other modifiers are down.
                return mods & Qt::ControlModifier;
            default:
                // Past column 1025 a typed character would never come into view.
                return !key->text().isEmpty() && key->text().front().isPrint() && CaretAtLineLimit(editor_);
        }
    }

private:
    QsciScintilla* editor_;
    QWidget* view_;
};

// While the vertical thumb is dragged, a hint shows the top line's number.
void ShowTopLineHint(QsciScintilla* e) {
    QScrollBar* bar = e->verticalScrollBar();
    if (!bar->isSliderDown()) return;
    const long top = SendToEditor(e, Sci::SCI_DOCLINEFROMVISIBLE,
                                  static_cast<unsigned long>(SendToEditor(e, Sci::SCI_GETFIRSTVISIBLELINE))) +
                     1;
    const QPoint at(bar->mapToGlobal(QPoint(0, 0)).x(), QCursor::pos().y());
    QToolTip::showText(at, QCoreApplication::translate("Editor", "Top Line: %1").arg(top), bar);
}

}  // namespace

QFont TextFont(int points) {
    QFont font(QStringLiteral("Liberation Mono"), points);
    font.setStyleHint(QFont::TypeWriter);
    // Whether the font is installed is asked once: matching a font is a large
    // part of the window's start, and the editor, its gutter and the output
    // pane each ask for it.
    static const bool installed = QFontInfo(font).family() == QStringLiteral("Liberation Mono");
    if (!installed) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(points);
    }
    return font;
}

void ConfigureEditor(QsciScintilla* editor) {
    const QPalette palette = editor->palette();
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolUnix);

    auto* lexer = new TSchemeLexer(editor);
    lexer->SetBaseLook(TextFont(kStartPointSize), palette.color(QPalette::Text), palette.color(QPalette::Base));
    editor->setLexer(lexer);
    editor->setColor(palette.color(QPalette::Text));
    editor->setPaper(palette.color(QPalette::Base));

    // Gutter: line numbers only, on the button face colour.
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginsFont(TextFont(kGutterStartPointSize));
    editor->setMarginsBackgroundColor(palette.color(QPalette::Button));
    editor->setMarginsForegroundColor(palette.color(QPalette::ButtonText));
    for (int margin = 1; margin < 5; ++margin) {
        editor->setMarginWidth(margin, 0);
        editor->setMarginSensitivity(margin, false);
    }
    SetGutterWidth(editor);

    editor->setEdgeMode(QsciScintilla::EdgeLine);
    editor->setEdgeColumn(kMarginLineColumn);
    editor->setEdgeColor(QColor(0xC0, 0xC0, 0xC0));

    editor->setCaretLineVisible(true);
    editor->setCaretLineBackgroundColor(QColor(0xFF, 0xFF, 0x00));
    SendToEditor(editor, Sci::SCI_SETCARETLINEVISIBLEALWAYS, 1);

    editor->setWrapMode(QsciScintilla::WrapNone);
    editor->setFolding(QsciScintilla::NoFoldStyle);
    editor->setTabWidth(kTabWidth);
    editor->setAutoIndent(false);  // done below, copying the blanks as they are, a step more after "{"
    // The bracket matching the one at the caret is shown; one without a match in red.
    editor->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    editor->setMatchedBraceBackgroundColor(QColor(0xB4, 0xE6, 0xB4));
    editor->setMatchedBraceForegroundColor(palette.color(QPalette::Text));
    editor->setUnmatchedBraceBackgroundColor(QColor(0xFF, 0xB4, 0xB4));
    editor->setUnmatchedBraceForegroundColor(QColor(0xC0, 0x00, 0x00));
    // Both scroll bars stay on screen, also when the text fits.
    SendToEditor(editor, Sci::SCI_SETHSCROLLBAR, 1);
    SendToEditor(editor, Sci::SCI_SETVSCROLLBAR, 1);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LimitLineWidth(editor);
    SendToEditor(editor, Sci::SCI_SETVIRTUALSPACEOPTIONS, Sci::SCVS_USERACCESSIBLE);
    SendToEditor(editor, Sci::SCI_SETEXTRAASCENT, 0);
    SendToEditor(editor, Sci::SCI_SETEXTRADESCENT, 0);
    // The font size changes only by the editor's own zoom keys: the keypad's
    // Ctrl+plus, minus and slash do nothing.
    for (int key : {Sci::SCK_ADD, Sci::SCK_SUBTRACT, Sci::SCK_DIVIDE})
        SendToEditor(editor, Sci::SCI_CLEARCMDKEY, static_cast<unsigned long>(key | (Sci::SCMOD_CTRL << 16)));

    new TEditorKeys(editor);
    QObject::connect(editor, &QsciScintillaBase::SCN_CHARADDED, editor, [editor](int ch) {
        if (ch == '\n') AutoIndent(editor);
        if (ch == '}') OutdentClosingBrace(editor);
    });
    QScrollBar* bar = editor->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::sliderPressed, editor, [editor] { ShowTopLineHint(editor); });
    QObject::connect(bar, &QScrollBar::valueChanged, editor, [editor] { ShowTopLineHint(editor); });
    QObject::connect(bar, &QScrollBar::sliderReleased, editor, [] { QToolTip::hideText(); });
}

void ZoomOnKeyUp(QsciScintilla* editor, int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    velinto::ZoomKey zoomKey = velinto::ZoomKey::Other;
    if (!keypad && (key == Qt::Key_Equal || key == Qt::Key_Plus)) zoomKey = velinto::ZoomKey::Plus;
    if (!keypad && (key == Qt::Key_Minus || key == Qt::Key_Underscore)) zoomKey = velinto::ZoomKey::Minus;
    const std::optional<int> size = velinto::ZoomedPointSize(
        EditorFontPointSize(editor), zoomKey, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
    if (size) SetFontSizes(editor, *size, *size);
}

void ZoomEditor(QsciScintilla* editor, velinto::ZoomStep step) {
    const int size = velinto::SteppedPointSize(EditorFontPointSize(editor), step);
    SetFontSizes(editor, size, step == velinto::ZoomStep::Normal ? kGutterStartPointSize : size);
}

int EditorFontPointSize(QsciScintilla* editor) {
    if (auto* lexer = qobject_cast<TSchemeLexer*>(editor->lexer())) return lexer->PointSize();
    return static_cast<int>(SendToEditor(editor, Sci::SCI_STYLEGETSIZE, Sci::STYLE_DEFAULT));
}
