// A run that goes on for long says so over the greyed editor: an endless loop
// does not look like a frozen program.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "ui/running_note.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

class LongRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWithEditorFocused({700, 500});
        note()->SetDelay(std::chrono::milliseconds(50));
    }
    TRunningNote* note() const { return Part<TRunningNote>(*window, "RunningNote"); }
    void run(const std::string& script) {
        setEditorText(script);
        Action(*window, "RunRun1")->trigger();
    }
};

constexpr ModeView kRunningOnEditorPage{true, false, false, true, true, false, 0};

TEST_F(LongRunTest, AnEndlessRunSaysOverTheGreyedEditorThatEscStopsIt) {
    bool seen = false;
    when([&] { return note()->isVisible(); },
         [&] {
             seen = true;
             EXPECT_EQ(note()->text().toStdString(), "Still running after 2 s: press Esc to stop it");
             EXPECT_EQ(ModeOf(*window), kRunningOnEditorPage);  // nothing else of the running mode changed
             auto* page = Part<QWidget>(*window, "TabEditor");
             EXPECT_EQ(note()->parentWidget(), page);
             // One line across the top of the editor, not in the status bar, no tooltip.
             const QRect editor(Editor(*window)->mapTo(page, QPoint(0, 0)), Editor(*window)->size());
             EXPECT_TRUE(editor.contains(note()->geometry())) << editor.height() << " " << note()->height();
             EXPECT_EQ(note()->geometry().top(), editor.top());
             EXPECT_EQ(note()->width(), editor.width());
             EXPECT_LT(note()->height(), 3 * note()->fontMetrics().height());
             EXPECT_TRUE(note()->isEnabled());  // readable, not greyed with the editor
             EXPECT_TRUE(Part<QStatusBar>(*window, "StatusBar1")->currentMessage().isEmpty());
             EXPECT_TRUE(note()->toolTip().isEmpty());
             key(Qt::Key_Escape);
         });
    run("<?php\nwhile (true) { usleep(1000); }\n");
    EXPECT_TRUE(seen);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_FALSE(note()->isVisible());
    EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

// A run that ends after the line showed takes it away before its outcome:
// the error box does not stand over "still running".
TEST_F(LongRunTest, TheLineGoesWhenTheRunEnds) {
    const std::string go = (install->work / "go").string();
    DialogResponder responder;
    bool hiddenUnderTheBox = false;
    responder.then([&](QWidget* box) {
        hiddenUnderTheBox = !note()->isVisible();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    when([&] { return note()->isVisible(); }, [&] { std::ofstream(go) << "now"; });
    run("<?php\nwhile (!file_exists('" + go + "')) { usleep(1000); }\ncircle(1, 1);\n");
    EXPECT_TRUE(hiddenUnderTheBox);
    EXPECT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_FALSE(note()->isVisible());

    // A later run starts the wait afresh: hidden until it too goes on for long.
    note()->SetDelay(std::chrono::hours(1));
    run("<?php\nsize(10, 10);\n");
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    key(Qt::Key_Escape);
    EXPECT_FALSE(note()->isVisible());
}

}  // namespace
