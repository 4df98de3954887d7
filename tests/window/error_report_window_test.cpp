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

class ErrorReportWindowTest : public WindowTest {
protected:
    QString runAndReadBox(const std::string& script, QImage* shot = nullptr) {
        DialogResponder responder;
        responder.then([shot](QWidget* w) {
            if (shot) *shot = w->grab().toImage();
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        setEditorText(script);
        window->RunRun1->trigger();
        EXPECT_EQ(responder.seen.size(), 1u);
        if (responder.seen.empty()) return {};
        EXPECT_EQ(responder.seen[0].title, "Error");
        EXPECT_EQ(responder.seen[0].icon, QMessageBox::Critical);
        return responder.seen[0].text;
    }
    bool editing() const { return !window->running() && window->PgcMain->currentIndex() == 0 && window->SynEditor->isEnabled(); }
};

TEST_F(ErrorReportWindowTest, AWarningIsReportedAtTheLearnersLineAndThePictureIsNotShown) {
    QImage shot;
    const QString text = runAndReadBox("<?php\nsize(20, 20);\necho $missing;\n", &shot);
    EXPECT_FALSE(shot.isNull());
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 4) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Time\t: ")) << text.toStdString();
    EXPECT_EQ(lines[1], "Level\t: PHP Warning");
    EXPECT_EQ(lines[2], "Line\t: 3");
    EXPECT_EQ(lines[3], "Text\t: Undefined variable $missing");  // the learner's own script: no File line
    EXPECT_TRUE(editing());
    EXPECT_FALSE(fs::exists(install->tmpDir() / "err.log"));
    EXPECT_FALSE(fs::exists(install->tmpDir() / "temp.png"));
}

TEST_F(ErrorReportWindowTest, AUsersOwnErrLogBesideASavedScriptIsReportedAndDeleted) {
    const std::string path = writeFile("pic.php", "<?php size(5, 5);");
    std::ofstream(install->work / "err.log")
        << "[15-Dec-2026 03:28:08 UTC] PHP Notice:  from before in /elsewhere/lib.php on line 9\n";
    DialogResponder open;
    open.chooseFile(path);
    window->FileOpen1->trigger();
    const QString text = runAndReadBox("<?php size(5, 5);");
    EXPECT_EQ(text, "Time\t: 15-Dec-2026 03:28:08 UTC\r\nLevel\t: PHP Notice\r\nLine\t: 9\r\n"
                    "File\t: /elsewhere/lib.php\r\nText\t: from before\r\n");
    EXPECT_FALSE(fs::exists(install->work / "err.log"));
}

TEST_F(ErrorReportWindowTest, AnEmptyOrUnreadableLogStillEndsInTheEditor) {
    std::ofstream(install->tmpDir() / "err.log") << "";
    EXPECT_EQ(runAndReadBox("<?php size(5, 5);"), "");
    EXPECT_TRUE(editing());
    fs::create_directory(install->tmpDir() / "err.log");
    EXPECT_EQ(runAndReadBox("<?php size(5, 5);").toStdString(),
              "Cannot open file \"" + (install->tmpDir() / "err.log").string() + "\". Is a directory");
    EXPECT_TRUE(fs::is_directory(install->tmpDir() / "err.log"));
    EXPECT_TRUE(editing());
}

}  // namespace
