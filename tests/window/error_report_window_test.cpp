// A run that leaves an error log: the report in the "Error" box, then the editor.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <filesystem>
#include <fstream>

#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// Fixture whose one helper runs a script and hands back the text of the single "Error" box that
// the run is expected to raise.
class ErrorReportWindowTest : public WindowTest {
protected:
    // The responder is set up before Run is triggered, so the modal box opened during the run gets
    // answered. Its callback grabs the box into shot only when shot is non-null, then clicks Ok so
    // that trigger() can return. The helper expects exactly one box, titled "Error", with the
    // critical icon.
    QString runAndReadBox(const std::string& script, QImage* shot = nullptr) {
        DialogResponder responder;
        responder.then([shot](QWidget* w) {
            if (shot) *shot = w->grab().toImage();
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        setEditorText(script);
        Action(*window, "RunRun1")->trigger();
        EXPECT_EQ(responder.seen.size(), 1u);
        // When no box appeared, this returns an empty string instead of reading seen[0]; the
        // EXPECT above has already recorded the failure.
        if (responder.seen.empty()) return {};
        EXPECT_EQ(responder.seen[0].title, "Error");
        EXPECT_EQ(responder.seen[0].icon, QMessageBox::Critical);
        return responder.seen[0].text;
    }
};

// The report is split on CRLF into "Name\t: value" lines. Only the prefix of Time is checked,
// because its value varies. The echo of the undefined variable is the third line of the script, so
// Line reads 3.
TEST_F(ErrorReportWindowTest, AWarningIsReportedAtTheLearnersLineAndThePictureIsNotShown) {
    QImage shot;
    const QString text = runAndReadBox("<?php\nsize(20, 20);\necho $missing;\n", &shot);
    // A non-null grab shows that the callback ran on a box that was really drawn.
    EXPECT_FALSE(shot.isNull());
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 4) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Time\t: ")) << text.toStdString();
    EXPECT_EQ(lines[1], "Level\t: PHP Warning");
    EXPECT_EQ(lines[2], "Line\t: 3");
    EXPECT_EQ(lines[3], "Text\t: Undefined variable $missing");  // the learner's own script: no File line
    // After the box the window is back in the editor, and the run's err.log and temp.png are gone,
    // so no picture is shown.
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_FALSE(fs::exists(runTmp() / "err.log"));
    EXPECT_FALSE(fs::exists(runTmp() / "temp.png"));
}

// The script makes err.log itself, with touch or mkdir, so after the run the window finds either
// an empty file or a directory where the log should be.
TEST_F(ErrorReportWindowTest, AnEmptyOrUnreadableLogOfTheRunStillEndsInTheEditor) {
    // A log with nothing in it is no empty box: it is named.
    EXPECT_EQ(runAndReadBox("<?php size(5, 5);\ntouch('err.log');").toStdString(),
              "The error log \"" + (runTmp() / "err.log").string() + "\" that the run left is empty");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_EQ(runAndReadBox("<?php size(5, 5);\nmkdir('err.log');").toStdString(),
              "Cannot open file \"" + (runTmp() / "err.log").string() + "\". Is a directory");
    // The directory is left in place, and that is what makes the next run fail before it starts.
    EXPECT_TRUE(fs::is_directory(runTmp() / "err.log"));
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // The folder cannot be removed: the next run is refused before it starts.
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    setEditorText("<?php size(5, 5);");
    // Before it starts, the run tries to create err.log and is refused. Unlike the open error
    // above, this message ends with a period.
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text.toStdString(),
              "Cannot create file \"" + (runTmp() / "err.log").string() + "\". Is a directory.");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

TEST_F(ErrorReportWindowTest, AnEntryThePatternCannotReadIsShownWithItsText) {
    const QString text = runAndReadBox("<?php\nerror_log('PHP Warning:  odd in Unknown on line 0');\n");
    EXPECT_TRUE(text.startsWith("Time\t: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\nLevel\t: PHP Warning\r\nText\t: odd\r\n")) << text.toStdString();
}

}  // namespace

namespace {

// Mistakes a learner makes, as the "Error" box reports them: one entry at the learner's line.
TEST_F(ErrorReportWindowTest, RuntimeMistakesAreReportedAtTheLearnersLine) {
    // calledFrom is set only in the case where the error is raised inside a function.
    struct Case {
        const char* script;
        const char* level;
        const char* line;
        const char* textStart;
        const char* calledFrom = nullptr;  // an error inside a function: the entry of the line that called it
    };
    const Case cases[] = {
        {"<?php\nsize(50, 50);\ncircle(10, 10, 'ten');\n", "PHP Fatal error", "3",
         "circle(): the radius must be a number, got \"ten\""},
        {"<?php\n\nfill('bleu');\n", "PHP Fatal error", "3", "fill(): there is no colour called \"bleu\""},
        {"<?php\nsize(-5, 10);\n", "PHP Fatal error", "2", "size(): "},
        {"<?php\nfunction check() {\n  throw new Exception('the list is empty');\n}\ncheck();\n", "PHP Fatal error",
         "3", "Uncaught Exception: the list is empty", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QStringList lines = runAndReadBox(c.script).split("\r\n");
        // One entry, no File line, no trace; after an error inside a function, the caller's entry.
        const int expected = c.calledFrom ? 10 : 5;
        EXPECT_EQ(lines.size(), expected) << lines.join("|").toStdString();
        // Skipping here avoids indexing past the end of a list that came out shorter than
        // expected.
        if (lines.size() != expected) continue;
        if (c.calledFrom) {
            EXPECT_EQ(lines[7], QString("Line\t: ") + c.calledFrom);
            EXPECT_EQ(lines[8], "Text\t: check() was called here");
        }
        EXPECT_EQ(lines[1], QString("Level\t: ") + c.level);
        EXPECT_EQ(lines[2], QString("Line\t: ") + c.line);
        // Only the start of Text is compared; for size(-5, 10) just the "size(): " prefix is
        // fixed.
        EXPECT_TRUE(lines[3].startsWith(QString("Text\t: ") + c.textStart)) << lines[3].toStdString();
        EXPECT_EQ(ModeOf(*window), kEditingMode);
    }
}

// exit is not an error, so no box opens and page 1 of PgcMain (the picture) is shown. The pixel is
// red because background('blue') after exit never runs.
TEST_F(ErrorReportWindowTest, ExitMidwayStillShowsThePictureDrawnSoFar) {
    setEditorText("<?php\nsize(10, 10);\nbackground('red');\nexit;\nbackground('blue');\n");
    Action(*window, "RunRun1")->trigger();
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_EQ(window->findChild<QLabel*>("ImgResult")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
}

}  // namespace
