// The editor's highlighter: paints the spans of the PHP-in-HTML scheme
// (editor/highlight_scheme.h) into a QsciScintilla.
//
// Each line's end state is kept with the line; an edit restyles from the
// edited line on, only as far as Scintilla asks and no further than the
// first line that ends in the state it ended in before. Text on the line
// holding the caret is drawn with a second set of styles whose colourless
// members are navy, since Scintilla has no text colour of its own for the
// current line.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <cstddef>
#include <string>

#include "editor/highlight_scheme.h"

class TSchemeLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    // Styles of the current line are these numbers higher.
    static constexpr int kCurrentLineOffset = 64;
    static int StyleNumber(velinto::Style style, bool currentLine) {
        return static_cast<int>(style) + (currentLine ? kCurrentLineOffset : 0);
    }

    explicit TSchemeLexer(QObject* parent = nullptr);

    // The font, text colour and background every style starts from. Call
    // before the lexer is given to the editor.
    void SetBaseLook(const QFont& font, const QColor& text, const QColor& background);
    int PointSize() const;
    // Every style's font takes this size.
    void SetPointSize(int points);

    const char* language() const override { return "PHP in HTML"; }
    QString description(int style) const override;
    using QsciLexer::defaultColor;
    using QsciLexer::defaultFont;
    using QsciLexer::defaultPaper;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    int styleBitsNeeded() const override { return 8; }
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

private:
    void TextModified(int position, int type, int length, int linesAdded);
    void CaretMoved(int line);
    void RepaintLine(int line);
    velinto::LineState PaintLine(std::size_t line, const velinto::LineState& start);
    bool IsStyle(int style) const;

    velinto::LineStates states_;
    int caretLine_ = 0;
    bool painting_ = false;
    std::vector<velinto::Span> spans_;
    std::string styleBytes_;
};
