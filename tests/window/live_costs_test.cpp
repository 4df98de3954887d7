// What every edit with the live picture on costs the window's own thread
// stays small however large what the script has beside it or prints: a big
// target picture is decoded once (and elsewhere), not on every keystroke, a
// huge picture a run leaves is decoded elsewhere too, and a long output is
// cut before it is shown.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <filesystem>

#include "run/run_output.h"
#include "run/target_picture.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "ui/read_aside.h"
#include "ui/target_loader.h"
#include "ui/target_view.h"
#include "window_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

class LiveCostsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWithEditorFocused({900, 600});
    }
    TLivePane* pane() const { return Part<TLivePane>(*window, "LivePane"); }
    QImage picture() const { return pane()->Picture()->Picture(); }
    void liveOn() {
        Action(*window, "ViewLive1")->trigger();
        ASSERT_TRUE(Action(*window, "ViewLive1")->isChecked());
    }
};

TEST_F(LiveCostsTest, ABigTargetIsDecodedOnceNotOnEveryKeystroke) {
    // A script saved beside a target of 8192 by 8192 pixels, the most a target may have.
    const std::string script = writeFile("big.php", "<?php size(40, 30);\nbackground('red');\n");
    QImage target(8192, 8192, QImage::Format_Mono);
    target.fill(1);
    ASSERT_TRUE(target.save(QString::fromStdString(TargetPathBeside(script)), "PNG"));
    DialogResponder responder;
    responder.chooseFile(script);
    Action(*window, "FileOpen1")->trigger();
    ASSERT_EQ(window->document().FFileName, script);
    Editor(*window)->setFocus();

    const int before = TTargetLoader::DecodesStarted();
    liveOn();
    ASSERT_TRUE(Eventually([&] { return pane()->TargetView() && pane()->TargetView()->isVisible(); }))
        << pane()->Note().toStdString();
    EXPECT_EQ(TTargetLoader::DecodesStarted() - before, 1);

    // Each keystroke is a run and a new picture shown with the target.
    Editor(*window)->setCursorPosition(1, 15);  // after 'red'
    struct Step {
        int erase;
        const char* colour;
    };
    for (const Step& step : {Step{3, "blue"}, Step{4, "yellow"}}) {
        SCOPED_TRACE(step.colour);
        for (int i = 0; i < step.erase; ++i) QTest::keyClick(Editor(*window), Qt::Key_Backspace);
        typeText(step.colour);
        ASSERT_TRUE(Eventually([&] { return picture().pixelColor(1, 1) == QColor(step.colour); }))
            << pane()->Note().toStdString();
        // Side by side, the new picture is drawn over the last one beside the same target.
        EXPECT_TRUE(Eventually([&] { return pane()->TargetView()->Shown().pixelColor(1, 1) == QColor(step.colour); }));
        EXPECT_EQ(pane()->TargetView()->Shown().width(), 40 + 12 + 8192);
    }
    EXPECT_TRUE(pane()->TargetView()->isVisible());
    EXPECT_EQ(TTargetLoader::DecodesStarted() - before, 1);

    // Written again, the target is decoded again, once.
    target.fill(0);
    ASSERT_TRUE(target.save(QString::fromStdString(TargetPathBeside(script)), "PNG"));
    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    typeText(" ");
    ASSERT_TRUE(Eventually([&] { return TTargetLoader::DecodesStarted() - before == 2; }));
    EXPECT_TRUE(Eventually([&] { return pane()->TargetView()->isVisible(); }));
}

TEST_F(LiveCostsTest, AHugePictureARunLeavesIsDecodedOffTheWindowsThread) {
    // The script plants a picture of 8192 by 8192 pixels (the runtime draws
    // 4000 at most) under its picture's name, then ends before the runtime
    // would write its own.
    setEditorText(
        "<?php\n$c = FFI::cdef('void _exit(int s);', 'libc.so.6');\n"
        "$p = imagecreate(8192, 8192); imagecolorallocate($p, 0, 0, 255);\n"
        "imagepng($p, __DIR__ . '/temp.png');\n"
        "$c->_exit(0);\n");
    const int before = ReadsAside();
    liveOn();
    ASSERT_TRUE(Eventually([&] { return picture().width() == 8192; }, 60000)) << pane()->Note().toStdString();
    EXPECT_EQ(picture().height(), 8192);
    EXPECT_EQ(picture().pixelColor(8191, 8191), QColor("blue"));
    EXPECT_GT(ReadsAside() - before, 0);

    // The next text's picture replaces it, read the same way.
    const int shown = ReadsAside();
    setEditorText("<?php size(40, 30);\nbackground('red');\n");
    ASSERT_TRUE(Eventually([&] { return picture().width() == 40; })) << pane()->Note().toStdString();
    EXPECT_EQ(picture().pixelColor(1, 1), QColor("red"));
    EXPECT_GT(ReadsAside() - shown, 0);
}

TEST_F(LiveCostsTest, AMegabyteOfShortLinesShowsItsBeginningAndSaysItWasCut) {
    setEditorText("<?php size(10, 10); echo str_repeat(\"x\\n\", 1 << 19);");
    liveOn();
    auto* output = Part<QPlainTextEdit>(*window, "LiveOutput");
    ASSERT_TRUE(Eventually([&] { return output->isVisible(); })) << pane()->Note().toStdString();
    const QString text = output->toPlainText();
    EXPECT_TRUE(text.startsWith("x\nx\nx\n"));
    EXPECT_EQ(output->blockCount(), static_cast<int>(kOutputShownLines) + 1);  // the lines, then the note
    EXPECT_EQ(text.mid(text.lastIndexOf('\n') + 1),
              QString::fromUtf8("\xE2\x80\xA6 The rest was cut: only the first 2000 lines (64 KB at most) of the "
                                "output are shown."));
}

}  // namespace
