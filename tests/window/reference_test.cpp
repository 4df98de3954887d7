// The drawing reference's window: the rendered Markdown, its find field, and
// the jump to a function's entry.
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest/QTest>

#include "app/file_io.h"
#include "ui/reference_window.h"
#include "window_fixture.h"

namespace {

// Points at the reference Markdown in the source tree, through the VELINTO_SOURCE_DIR build
// definition.
const std::string kReference = std::string(VELINTO_SOURCE_DIR) + "/docs/drawing.md";

// Returns the text of the block that holds the browser's cursor, which is the line that a jump or
// find landed on.
std::string CurrentBlock(const TReferenceWindow& w) {
    return w.browser()->textCursor().block().text().toStdString();
}

// "Circle" reaches the same entry as "circle", so the lookup ignores case. Each entry must land
// inside the viewport's rectangle, which means it was scrolled into view.
TEST(ReferenceWindow, JumpsToTheEntryOfAFunctionNotToItsFirstMention) {
    QWidget owner;
    TReferenceWindow reference(kReference, &owner);
    struct Case {
        const char *name, *entry;
    } cases[] = {
        {"circle", "circle($x, $y, $radius)"},  // also called in the first example, above
        {"no_fill", "no_fill()"},
        {"width", "width()"},
        {"text_size", "text_size($size)"},
        {"Circle", "circle($x, $y, $radius)"},
    };
    // After the last case the scroll bar stands above 0, since the circle entry lies below the top
    // of the document.
    for (const Case& c : cases) {
        reference.ShowFunction(QString::fromLatin1(c.name));
        EXPECT_EQ(CurrentBlock(reference), c.entry);
        const QRect shown = reference.browser()->viewport()->rect();
        EXPECT_TRUE(shown.contains(reference.browser()->cursorRect())) << c.name;
    }
    EXPECT_TRUE(reference.isVisible());
    EXPECT_GT(reference.browser()->verticalScrollBar()->value(), 0);

    // Not a function of the reference: the place stays.
    for (const char* other : {"strlen", "", "ci(rcle"}) {
        reference.ShowFunction(QString::fromLatin1(other));
        EXPECT_EQ(CurrentBlock(reference), "circle($x, $y, $radius)") << other;
    }
}

// Typing selects the first match, compared in lower case. Return moves on until the cursor comes
// back to the first place, and the limit of 1000 ends the loop if it never wraps. Shift+Return
// from the first place wraps backwards to a later position. A failed Find returns false and keeps
// the selection.
TEST(ReferenceWindow, TheFindFieldFindsEachPlaceInTurnAndWrapsRound) {
    QWidget owner;
    TReferenceWindow reference(kReference, &owner);
    reference.show();
    QTest::keyClicks(reference.findField(), "turtle");
    const QTextCursor first = reference.browser()->textCursor();
    EXPECT_EQ(first.selectedText().toLower(), "turtle");
    int places = 1;
    for (;;) {
        QTest::keyClick(reference.findField(), Qt::Key_Return);
        if (reference.browser()->textCursor().position() == first.position()) break;
        ASSERT_LT(++places, 1000);
    }
    EXPECT_GE(places, 3);
    QTest::keyClick(reference.findField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_GT(reference.browser()->textCursor().position(), first.position());  // backwards round the end
    EXPECT_FALSE(reference.Find("no such words anywhere"));
    EXPECT_EQ(reference.browser()->textCursor().selectedText().toLower(), "turtle");
}

// Formats a rectangle as WIDTHxHEIGHT+X+Y for failure messages.
std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// The owners are placed at the area's corner and centre and near its bottom right, where a window
// shown beside them would spill over. The last case asks for more than the whole area. The height
// must stay at least the wanted height or half the area's height, whichever is smaller.
TEST(ReferenceWindow, OpensInsideTheScreensAvailableArea) {
    // Wherever its owner stands, the window comes up whole inside the area,
    // frame included; a size of choice too large for the screen shrinks.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QPoint owner;
        QSize wanted;  // the size it had before it was first shown
    } cases[] = {
        {area.topLeft(), QSize(760, 640)},
        {area.bottomRight() - QPoint(300, 200), QSize(760, 640)},
        {area.center(), QSize(760, 640)},
        {area.bottomRight() - QPoint(20, 20), QSize(760, 640)},
        {area.bottomRight() - QPoint(20, 20), area.size() + QSize(300, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner.x() << "," << c.owner.y() << " " << Text(QRect(QPoint(), c.wanted)));
        QWidget owner;
        owner.setGeometry(QRect(c.owner, QSize(400, 300)));
        owner.show();
        TReferenceWindow reference(kReference, &owner);
        reference.resize(c.wanted);
        reference.ShowFunction("circle");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&reference));
        EXPECT_TRUE(area.contains(reference.frameGeometry()))
            << Text(reference.frameGeometry()) << " outside " << Text(area);
        EXPECT_GE(reference.height(), std::min(c.wanted.height(), area.height() / 2));
        EXPECT_EQ(CurrentBlock(reference), "circle($x, $y, $radius)");
    }
    // Moved by the learner, it stays where it was put.
    QWidget owner;
    // The second ShowFunction must leave the window where move() put it.
    owner.show();
    TReferenceWindow reference(kReference, &owner);
    reference.ShowFunction("circle");
    const QPoint put = area.topLeft() + QPoint(10, 10);
    reference.move(put);
    reference.ShowFunction("rect");
    EXPECT_EQ(reference.pos(), put);
}

// Building the window on a path that does not exist throws velinto::EFileError.
TEST(ReferenceWindow, AMissingReferenceIsAFileError) {
    QWidget owner;
    EXPECT_THROW(TReferenceWindow("/nonexistent/drawing.md", &owner), velinto::EFileError);
}

}  // namespace
