// The window with the live picture (View > Live Picture, F10), for the tests
// of its runs.
#pragma once
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QImage>
#include <string>

#include "editor/script_marks.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "window_fixture.h"

namespace velinto::test {

class LivePictureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWithEditorFocused({900, 600});
    }
    QAction* live() const { return Action(*window, "ViewLive1"); }
    TLivePane* pane() const { return Part<TLivePane>(*window, "LivePane"); }
    QImage picture() const { return pane()->Picture()->Picture(); }
    // Turns the live picture on and waits for the first picture of the text.
    void liveOn(const std::string& text) {
        setEditorText(text);
        key(Qt::Key_F10);
        ASSERT_TRUE(live()->isChecked());
        ASSERT_TRUE(Eventually([&] { return !picture().isNull() || pane()->PictureIsOlder(); }));
    }
    bool marked(int line) const {
        return Editor(*window)->markersAtLine(line - 1) & (1 << TScriptMarks::kGutterMarker);
    }
};

}  // namespace velinto::test
