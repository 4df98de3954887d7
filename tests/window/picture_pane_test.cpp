// The picture pane on the Result page: zoom and the pixel under the mouse.
#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "ui/picture_pane.h"
#include "window_fixture.h"

using namespace velinto::test;

namespace {

// Orange, with one blue square of 5 by 5 pixels at (10, 10).
const char* const kScript =
    "<?php\nsize(40, 30);\nbackground('#ff8800');\nno_stroke();\nfill('#0000ff');\nrect(10, 10, 5, 5);\n";

// Shows the window at 640 by 480 and waits until it is exposed, because the tests grab the view,
// map points to global coordinates and read scroll bar visibility, which all need a window that is
// on screen.
class PicturePaneTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->resize(640, 480);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Puts the script in the editor, runs it and asserts that the stack shows page 1, the Result
    // page, before the test goes on.
    void runScript(const char* script) {
        setEditorText(script);
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    }
    // Looks the pane up under TabResult on every call instead of keeping a pointer.
    TPicturePane* findPane() const { return Part<QWidget>(*window, "TabResult")->findChild<TPicturePane*>(); }
    QLabel* view() const { return Part<QLabel>(*window, "ImgResult"); }
    // Sends a plain mouse move, with no button held, straight to the picture label at `at` in the
    // label's own coordinates, then returns the pane's pixel text for that point.
    QString hover(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
        return findPane()->PixelInfo();
    }
    // Sends the wheel event to the scroll area's viewport rather than to the label. The vertical
    // angle delta counts 120 per wheel notch, so 240 is two notches and -120 is one notch back.
    void wheel(Qt::KeyboardModifiers mods, int delta) {
        QWidget* viewport = Part<QScrollArea>(*window, "ScbMain")->viewport();
        const QPointF at(5, 5);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    }
};

// At 100 % the point (12, 12) falls in the blue square, which covers 10 to 14. (0, 29) is the last
// row of the 30-row picture, and x 40 is one past the last column, so the text is empty. At 8
// times the point (8*12+7, 8*13) = (103, 104) maps back to (103/8, 104/8) = (12, 13), which is
// blue. The point (128, 111) maps back to (16, 13), just right of the square, so it is orange.
TEST_F(PicturePaneTest, TheBarTellsThePixelUnderTheMouseAtEveryZoom) {
    runScript(kScript);
    EXPECT_EQ(hover({12, 12}).toStdString(), "x 12  y 12  #0000ff");
    EXPECT_EQ(hover({0, 29}).toStdString(), "x 0  y 29  #ff8800");
    EXPECT_EQ(hover({40, 5}).toStdString(), "");  // past the picture
    // The hover just before the Leave sets the text again, so the Leave has a non-empty text to
    // clear.
    QEvent leave(QEvent::Leave);
    hover({12, 12});
    QCoreApplication::sendEvent(view(), &leave);
    EXPECT_TRUE(findPane()->PixelInfo().isEmpty());

    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 1.5);
    findPane()->ZoomTo(8.0);
    EXPECT_EQ(view()->size(), QSize(320, 240));
    EXPECT_EQ(hover({8 * 12 + 7, 8 * 13}).toStdString(), "x 12  y 13  #0000ff");
    EXPECT_EQ(hover({8 * 16, 8 * 13 + 7}).toStdString(), "x 16  y 13  #ff8800");
}

// The wheel steps and keys trace the zoom steps 0.75, 1, 1.5 and 2. Two Ctrl notches from 1 reach
// 2, one notch back gives 1.5, Ctrl+0 returns to 1 and Ctrl+- gives 0.75.
TEST_F(PicturePaneTest, ZoomKeysAndCtrlWheelZoomSharplyAboveTheOwnSizeAndEscStillStops) {
    runScript(kScript);
    const QImage original = findPane()->Picture();
    EXPECT_EQ(view()->pixmap().toImage().size(), QSize(40, 30));  // the pixmap stays the picture itself

    wheel(Qt::NoModifier, 120);  // an ordinary wheel scrolls, it does not zoom
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 1.0);
    wheel(Qt::ControlModifier, 240);
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 2.0);
    wheel(Qt::ControlModifier, -120);
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 1.5);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 1.0);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(findPane()->Zoom(), 0.75);
    EXPECT_EQ(Part<QLabel>(*findPane(), "PictureZoom")->text().toStdString(), "75 %");

    // At 4 times every pixel is a sharp square of 4 by 4, also at the square's blended edge.
    findPane()->ZoomTo(4.0);
    // grab() renders the label as painted, so the image holds the zoomed drawing and not the 40 by
    // 30 pixmap.
    const QImage shown = view()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(160, 120));
    // Pixels 8 to 16 cover the blue square at 10 to 14 and two orange pixels around it. Each
    // pixel's block runs from 4*x to 4*x+3, and all four corners of the block must equal the
    // source pixel, so no smoothing spreads one pixel into the next.
    for (int y = 8; y < 17; ++y)
        for (int x = 8; x < 17; ++x)
            for (const QPoint corner : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)}) {
                SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
                EXPECT_EQ(shown.pixelColor(QPoint(4 * x, 4 * y) + corner), original.pixelColor(x, y));
            }
    // From 8 times on a grid parts the pixels.
    findPane()->ZoomTo(8.0);
    const QImage gridded = view()->grab().toImage();
    // At 8 times, pixel (12, 12) fills 96 to 103. Its first column, 96, is not the blue of the
    // pixel, while column 100 in its middle is.
    EXPECT_NE(gridded.pixelColor(8 * 12, 8 * 12 + 4), QColor("#0000ff"));
    EXPECT_EQ(gridded.pixelColor(8 * 12 + 4, 8 * 12 + 4), QColor("#0000ff"));
    EXPECT_EQ(findPane()->Picture(), original);  // zooming never changes the picture itself

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

// Each pass leaves 100 % in one of three ways on a 2000 by 1500 picture, then checks the reset on
// a 200 by 150 picture. The closing Esc returns to the editor so that the next pass's run starts
// from there.
TEST_F(PicturePaneTest, EachNewRunShowsItsPictureAtItsOwnSize) {
    // A zoom chosen, or Fit, lasts for that picture only: after Esc the next
    // run's picture comes up at 100 %, unscrolled, with no scroll bars.
    auto* scroll = Part<QScrollArea>(*window, "ScbMain");
    // The ways are kept as functions in an array, so that SCOPED_TRACE can name the failing one by
    // its index.
    const std::function<void()> zooms[] = {[&] { QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier); },
                                           [&] { findPane()->ZoomTo(8.0); },
                                           [&] { Part<QToolButton>(*findPane(), "PictureFit")->click(); }};
    for (size_t i = 0; i < std::size(zooms); ++i) {
        SCOPED_TRACE(i);
        runScript("<?php size(2000, 1500);");
        zooms[i]();
        // For the Fit case this holds because 2000 by 1500 is larger than the 640 by 480 window,
        // so Fit zooms below 1.
        EXPECT_NE(findPane()->Zoom(), 1.0);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        runScript("<?php size(200, 150);");
        EXPECT_DOUBLE_EQ(findPane()->Zoom(), 1.0);
        EXPECT_FALSE(findPane()->Fitting());
        EXPECT_EQ(view()->size(), QSize(200, 150));
        EXPECT_EQ(Part<QLabel>(*findPane(), "PictureZoom")->text().toStdString(), "100 %");
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(Eventually([&] {  // once the scroll area has laid itself out
            return !scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible();
        }));
        QTest::keyClick(window.get(), Qt::Key_Escape);
    }
}

// Fit must keep both sides within the viewport, and at least one side must reach the viewport's
// size less one pixel to allow for rounding. Ctrl+0 ends Fitting and gives back the full 2000 by
// 1500.
TEST_F(PicturePaneTest, FitShowsALargePictureWhole) {
    runScript("<?php size(2000, 1500);");
    auto* scroll = Part<QScrollArea>(*window, "ScbMain");
    Part<QToolButton>(*findPane(), "PictureFit")->click();
    EXPECT_LT(findPane()->Zoom(), 1.0);
    EXPECT_LE(view()->width(), scroll->viewport()->width());
    EXPECT_LE(view()->height(), scroll->viewport()->height());
    EXPECT_TRUE(view()->width() >= scroll->viewport()->width() - 1 ||
                view()->height() >= scroll->viewport()->height() - 1);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(findPane()->Fitting());
    EXPECT_EQ(view()->size(), QSize(2000, 1500));
}

}  // namespace
