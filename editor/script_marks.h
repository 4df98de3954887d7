// The lines of the learner's script that a failed run's report names, marked
// in the editor, each with its message in small text under it (an
// annotation), until they are edited or the next run, New or Open.
#pragma once
#include <QObject>
#include <QString>
#include <vector>

class QsciScintilla;

class TScriptMarks : public QObject {
    Q_OBJECT

public:
    // The markers: a red bar in the line-number gutter and a light red
    // background under the line's text (the current line's yellow stays on
    // top while the caret is on it).
    static constexpr int kGutterMarker = 10;
    static constexpr int kLineMarker = 11;
    // The style of the messages under the lines: one the highlighting leaves alone.
    static constexpr int kAnnotationStyle = 250;

    // Defines the markers in `editor`, whose line-number gutter is margin 0,
    // and takes a mark off every line that is edited.
    explicit TScriptMarks(QsciScintilla* editor);

    // A line to mark (a number from 1) and what the report says there.
    struct LineMark {
        int line;
        QString text;
    };

    // Marks these lines (lines the editor does not have are left out) and
    // shows their texts under them, the texts of one line one under the
    // other; then, with `moveCaret`, puts the caret at the start of the
    // first of them and scrolls it into view.
    void Mark(const std::vector<LineMark>& marks, bool moveCaret = true);
    // Takes every mark and its text off.
    void Clear();

private:
    void Unmark(int fromLine, int toLine);  // 0-based, both included
    QsciScintilla* editor_;
};
