// After a run, as a learner meets it: the lines a failed run's report names
// are marked in the editor; what a finished script printed shows under its
// picture; a huge message still makes a box that fits the screen.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "editor/script_marks.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

constexpr int kMarks = (1 << TScriptMarks::kGutterMarker) | (1 << TScriptMarks::kLineMarker);

class LearnerWindowTest : public WindowTest {
protected:
    QsciScintilla* editor() const { return Editor(*window); }
    QPlainTextEdit* output() const { return Part<QPlainTextEdit>(*window, "MemOutput"); }
    int page() const { return Part<QStackedWidget>(*window, "PgcMain")->currentIndex(); }

    // Runs the editor's text, which fails: its box is answered with OK.
    // Returns the box's text.
    QString run(QSize* boxSize = nullptr, QRect* screen = nullptr) {
        DialogResponder responder;
        responder.then([=](QWidget* w) {
            if (boxSize) *boxSize = w->frameGeometry().size();
            if (screen) *screen = w->screen()->availableGeometry();
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        Action(*window, "RunRun1")->trigger();
        window->activateWindow();
        return responder.seen.empty() ? QString() : responder.seen[0].text;
    }
    QString run(const std::string& script) {
        setEditorText(script);
        return run();
    }
    // Runs a script that draws: a box would fail the test.
    void draw(const std::string& script) {
        setEditorText(script);
        DialogResponder noBox;
        Action(*window, "RunRun1")->trigger();
    }
    // The marked lines, numbered from 1, each with both markers.
    std::vector<int> markedLines() const {
        std::vector<int> lines;
        for (int line = editor()->markerFindNext(0, kMarks); line >= 0;
             line = editor()->markerFindNext(line + 1, kMarks)) {
            EXPECT_EQ(editor()->markersAtLine(line) & kMarks, kMarks) << "line " << line + 1;
            lines.push_back(line + 1);
        }
        return lines;
    }
    int caretLine() const {
        int line, index;
        editor()->getCursorPosition(&line, &index);
        return line + 1;
    }
    // The colour at x in the middle of a line, the gutter included (x from 0).
    QColor pixelOnLine(int line, int x) const {
        const long pos = editor()->positionFromLineIndex(line - 1, 0);
        const int y = static_cast<int>(editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos)) +
                      editor()->textHeight(line - 1) / 2;
        return editor()->viewport()->grab().toImage().pixelColor(x, y);
    }
};

TEST_F(LearnerWindowTest, AFailedRunMarksTheLearnersLinesUntilTheyAreEditedOrTheNextRun) {
    QString text = run("<?php\nfill('red');\n$a = $x;\n$b = $y;\ncircle(1, 1, 1);\n");
    EXPECT_TRUE(text.contains("Undefined variable $x")) << text.toStdString();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(markedLines(), (std::vector<int>{3, 4}));
    EXPECT_EQ(caretLine(), 3) << "the caret goes to the first line the report names";

    // The current line keeps its yellow, the other marked line is light red,
    // the gutter has the red marker.
    const int right = editor()->viewport()->width() - 20;
    EXPECT_EQ(pixelOnLine(3, right), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(pixelOnLine(4, right), QColor(0xFF, 0xD6, 0xD6));
    EXPECT_EQ(pixelOnLine(2, right), editor()->paper());
    EXPECT_EQ(pixelOnLine(4, 1), QColor(0xE0, 0x00, 0x00));
    EXPECT_NE(pixelOnLine(2, 1), QColor(0xE0, 0x00, 0x00));

    // Editing line 4 takes its mark off; line 3 keeps its own.
    editor()->setCursorPosition(3, 0);
    typeText(" ");
    EXPECT_EQ(markedLines(), (std::vector<int>{3}));
    // A new line typed above moves the remaining mark with its line.
    editor()->setCursorPosition(0, 5);
    typeText("\n");
    EXPECT_EQ(markedLines(), (std::vector<int>{4}));

    // The next run takes every mark off.
    run("<?php\n$a = $x;\n");
    EXPECT_EQ(markedLines(), (std::vector<int>{2}));
    draw("<?php\nsize(10, 10);\n");
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(markedLines().empty());
}

TEST_F(LearnerWindowTest, TheMessageStaysUnderItsLineUntilTheLineIsEditedOrTheNextRunNewOrOpen) {
    const std::string script =
        "<?php\n$size = 40;\n$a = $sise;\nfunction flower($r) {\n    circle(1, 1, $r);\n}\n"
        "flower('big');\n";
    run(script);
    auto annotations = [this] {
        std::vector<std::string> shown;
        for (int line = 0; line < editor()->lines(); ++line)
            if (!editor()->annotation(line).isEmpty())
                shown.push_back(std::to_string(line + 1) + ": " + editor()->annotation(line).toStdString());
        return shown;
    };
    EXPECT_EQ(markedLines(), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(annotations(), (std::vector<std::string>{
                                 "3: Undefined variable $sise (did you mean $size?)",
                                 "5: circle(): the radius must be a number, got \"big\"",
                                 "7: flower() was called here",
                             }));
    const int style = editor()->SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETSTYLE, 2) +
                      editor()->SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETSTYLEOFFSET);
    EXPECT_EQ(editor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style), 0xD6D6FF) << "light red";

    // Editing a line takes its message off with its mark.
    editor()->setCursorPosition(2, 0);
    typeText(" ");
    EXPECT_EQ(annotations().size(), 2u);
    EXPECT_TRUE(annotations()[0].starts_with("5: "));

    // The next run, New and Open each take every message off.
    draw("<?php\nsize(10, 10);\n");
    key(Qt::Key_Escape);
    EXPECT_TRUE(annotations().empty());
    run(script);
    EXPECT_EQ(annotations().size(), 3u);
    DialogResponder responder;
    responder.press(QMessageBox::No);
    Action(*window, "FileNew1")->trigger();
    EXPECT_TRUE(annotations().empty());
    setEditorText(script);
    run();
    EXPECT_EQ(annotations().size(), 3u);
    responder.press(QMessageBox::No).chooseFile(writeFile("other.php", "<?php\n//\n//\n//\n//\n//\n//\n"));
    Action(*window, "FileOpen1")->trigger();
    EXPECT_TRUE(annotations().empty());
}

TEST_F(LearnerWindowTest, AMarkedLineFarDownIsScrolledIntoView) {
    std::string script = "<?php\n";
    for (int line = 2; line < 300; ++line) script += line == 250 ? "$a = $x;\n" : "// line\n";
    run(script);
    EXPECT_EQ(markedLines(), (std::vector<int>{250}));
    EXPECT_EQ(caretLine(), 250);
    const int first = editor()->firstVisibleLine() + 1;
    EXPECT_LE(first, 250);
    EXPECT_GE(first + editor()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN), 250);
}

TEST_F(LearnerWindowTest, NewOpenAndOtherFilesLeaveNoMarks) {
    writeFile("lib.php", "<?php\n$a = $x;\n");
    const std::string path = writeFile("pic.php", "<?php\ninclude 'lib.php';\n$b = $y;\n");
    DialogResponder open;
    open.chooseFile(path);
    Action(*window, "FileOpen1")->trigger();
    const QString text = run();
    EXPECT_TRUE(text.contains("File\t: " + QString::fromStdString((install->work / "lib.php").string())))
        << text.toStdString();
    EXPECT_EQ(markedLines(), (std::vector<int>{3})) << "line 2 of lib.php is not line 2 of this script";
    EXPECT_EQ(caretLine(), 3);

    DialogResponder reopen;
    reopen.chooseFile(path);
    Action(*window, "FileOpen1")->trigger();
    EXPECT_TRUE(markedLines().empty());

    run();
    EXPECT_EQ(markedLines(), (std::vector<int>{3}));
    Action(*window, "FileNew1")->trigger();
    EXPECT_TRUE(markedLines().empty());
}

TEST_F(LearnerWindowTest, WhatTheScriptPrintedShowsUnderThePicture) {
    draw("<?php\n$x = 5;\necho \"x = $x\";\nsize(20, 20);\n");
    ASSERT_EQ(page(), 1);
    EXPECT_TRUE(output()->isVisible());
    EXPECT_TRUE(output()->isReadOnly());
    EXPECT_TRUE(QFontInfo(output()->font()).fixedPitch());
    EXPECT_EQ(output()->toPlainText(), "x = 5");
    const int lineHeight = output()->fontMetrics().lineSpacing();
    EXPECT_LT(output()->height(), 5 * lineHeight) << "one line of output leaves the page to the picture";
    EXPECT_FALSE(fs::exists(runTmp() / "output.txt"));
    key(Qt::Key_Escape);

    draw("<?php\necho \"caf\\xe9 \\xff!\";\n");  // Latin-1 bytes, no UTF-8
    EXPECT_EQ(output()->toPlainText(), QString::fromUtf8("caf\xEF\xBF\xBD \xEF\xBF\xBD!"));
    key(Qt::Key_Escape);

    draw("<?php\nsize(20, 20);\n");
    ASSERT_EQ(page(), 1);
    EXPECT_FALSE(output()->isVisible()) << "no output, no pane";
    key(Qt::Key_Escape);

    // A failed run shows its report, not what it printed, and leaves no file.
    const QString report = run("<?php\necho 'printed';\n$a = $x;\n");
    EXPECT_TRUE(report.contains("Undefined variable $x"));
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(fs::exists(runTmp() / "output.txt"));
}

TEST_F(LearnerWindowTest, OutputBeyondWhatIsShownIsCutWithALastLineSayingSo) {
    // A megabyte in long lines: cut at the most bytes shown.
    draw("<?php\nfor ($i = 0; $i < 10000; $i++) echo str_repeat('x', 99), \"\\n\";\n");
    ASSERT_EQ(page(), 1);
    const QString note = QString::fromUtf8(
        "\xE2\x80\xA6 The rest was cut: only the first 2000 lines (64 KB at most) of the output are shown.");
    QString text = output()->toPlainText();
    EXPECT_LT(output()->height(), 13 * output()->fontMetrics().lineSpacing()) << "a long output scrolls";
    EXPECT_EQ(text.mid(text.lastIndexOf('\n') + 1), note);
    EXPECT_EQ(text.size() - note.size() - 1, 64 * 1024);  // the bytes, and the line break before the note
    EXPECT_TRUE(text.startsWith(QString(99, 'x') + "\nx"));
    key(Qt::Key_Escape);

    // A megabyte of short lines: cut at the most lines shown.
    draw("<?php\necho str_repeat(\"ab\\n\", 350000);\n");
    ASSERT_EQ(page(), 1);
    text = output()->toPlainText();
    EXPECT_EQ(output()->blockCount(), 2001);
    EXPECT_EQ(text, QString("ab\n").repeated(2000) + note);
}

TEST_F(LearnerWindowTest, AHugeMessageMakesAShortBoxThatFitsTheScreen) {
    QSize boxSize;
    QRect screen;
    setEditorText("<?php\nthrow new Exception(str_repeat('ab ', 700000));\n");
    QString text = run(&boxSize, &screen);
    EXPECT_TRUE(text.startsWith("Time\t: ")) << text.left(200).toStdString();
    EXPECT_LT(text.size(), 1000);
    EXPECT_TRUE(text.contains("Text\t: Uncaught Exception: ab ab ab")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("\xE2\x80\xA6\r\n"))) << text.toStdString();
    EXPECT_LE(boxSize.height(), screen.height());
    EXPECT_LE(boxSize.width(), screen.width());
    EXPECT_EQ(markedLines(), (std::vector<int>{2}));

    // Four long entries: the values are cut shorter until the box fits.
    setEditorText(
        "<?php\nfor ($i = 0; $i < 4; $i++) trigger_error($i . str_repeat(' word', 20000), E_USER_WARNING);\n");
    text = run(&boxSize, &screen);
    EXPECT_EQ(text.count("Text\t: "), 4) << text.toStdString();
    EXPECT_LE(boxSize.height(), screen.height());
}

}  // namespace
