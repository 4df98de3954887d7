// In live mode the shapes drawn by the caret's line are outlined over the
// picture, asked of a run that nothing waits for.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "run/shape_outlines.h"
#include "ui/line_outlines.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "window_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// Four circles from a loop on line 4, a square on line 6; line 2 draws nothing.
constexpr const char* kScript =
    "<?php size(200, 100);\n"
    "no_stroke();\n"
    "for ($i = 0; $i < 4; $i++) {\n"
    "    circle(20 + $i * 50, 50, 15);\n"
    "}\n"
    "rect(0, 0, 10, 10);\n";

class LineOutlinesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWithEditorFocused({900, 600});
    }
    TLivePane* pane() const { return Part<TLivePane>(*window, "LivePane"); }
    TPictureView* view() const { return pane()->Picture()->View(); }
    std::vector<ShapeBox> boxes() const {
        std::vector<ShapeBox> got;
        for (const ShapeOutline& outline : view()->Outlines()) got.push_back(outline.box);
        return got;
    }
    TLineOutlines* outlines() const { return Part<TLineOutlines>(*window, "LineOutlines"); }
    void caretTo(int line) { Editor(*window)->setCursorPosition(line - 1, 0); }
};

TEST_F(LineOutlinesTest, TheCaretsLineHasItsShapesOutlinedAndNumbered) {
    setEditorText(kScript);
    caretTo(4);
    key(Qt::Key_F10);
    ASSERT_TRUE(Action(*window, "ViewLive1")->isChecked());
    ASSERT_TRUE(Eventually([&] { return pane()->Picture()->Picture().size() == QSize(200, 100); }))
        << pane()->Note().toStdString();

    // Resting on the line when the picture comes: its four circles.
    const std::vector<ShapeBox> circles = {{5, 35, 35, 65}, {55, 35, 85, 65}, {105, 35, 135, 65}, {155, 35, 185, 65}};
    ASSERT_TRUE(Eventually([&] { return view()->Outlines().size() == 4; })) << view()->Outlines().size();
    EXPECT_EQ(boxes(), circles);
    std::vector<int> numbered;
    for (const PassLabel& label : view()->PassLabels()) numbered.push_back(label.pass);
    EXPECT_EQ(numbered, (std::vector<int>{1, 2, 3, 4}));

    // One shape: outlined, with no number.
    caretTo(6);
    ASSERT_TRUE(Eventually([&] { return view()->Outlines().size() == 1; }));
    EXPECT_EQ(boxes(), (std::vector<ShapeBox>{{0, 0, 10, 10}}));
    EXPECT_TRUE(view()->PassLabels().empty());

    // A changed text: gone at once, back with the new picture.
    Editor(*window)->insertAt("3", 5, 5);  // rect(30, 0, 10, 10)
    EXPECT_TRUE(view()->Outlines().empty());
    ASSERT_TRUE(Eventually([&] { return boxes() == std::vector<ShapeBox>{{30, 0, 40, 10}}; }));

    // A line that draws nothing: no outlines once it is answered.
    caretTo(2);
    ASSERT_TRUE(Eventually([&] { return outlines()->Line() == 2 && !outlines()->Pending(); }));
    EXPECT_TRUE(view()->Outlines().empty());

    // The live picture off: no outlines, no run left.
    caretTo(4);
    ASSERT_TRUE(Eventually([&] { return view()->Outlines().size() == 4; }));
    key(Qt::Key_F10);
    EXPECT_TRUE(view()->Outlines().empty());
    EXPECT_FALSE(outlines()->Pending());
    EXPECT_TRUE(Eventually([&] { return ChildProcesses() == 0; }));
}

}  // namespace
