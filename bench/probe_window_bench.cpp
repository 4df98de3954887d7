// The questions about the live picture through the real window (run it under
// xvfb-run), on bench/drawing/small_circles.php (10,000 circles from one line
// of a loop), medians of a few rounds, printed as one line:
//   edit_to_picture_ms  an edit with the live picture on, to its picture painted
//   click_ms            a click on the picture's middle, to the caret on its line
//   outline_ms          the caret put on the circles' line, to their outlines
//                       painted (the caret's rest before asking included)
//   outline_paint_ms    one paint of the picture with its 10,000 outlines and
//                       their numbers, at 100 % and at 400 %
#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/bench_window.h"
#include "bench/smoke.h"
#include "ui/frm_main.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"

using namespace velinto::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 5;
constexpr int kCircleLine = 6;  // of small_circles.php, 1-based
constexpr size_t kCircles = 10000;

int Fail(const std::string& why) {
    std::fprintf(stderr, "probe_window_bench: %s\n", why.c_str());
    return 1;
}

double PaintMs(TPicturePane* pane, double zoom) {
    pane->ZoomTo(zoom);
    pane->View()->repaint();  // the numbers placed for this zoom
    const auto start = Clock::now();
    pane->View()->repaint();
    return MsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrivateInstall install;
    TFrmMain window(install.exePath());
    window.resize(1100, 700);
    window.show();
    if (!WaitExposed(window)) return Fail("the window never showed");
    ModalAnswerer answerer;
    QTimer tick;  // wakes the event loop now and then
    tick.start(2);
    std::ifstream file(std::string(VELINTO_SOURCE_DIR) + "/bench/drawing/small_circles.php");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QsciScintilla* editor = Editor(window);
    editor->setText(QString::fromStdString(script));
    editor->setCursorPosition(0, 0);
    auto* pane = Part<TLivePane>(window, "LivePane");
    TPicturePane* picture = pane->Picture();
    auto shownKey = [&] { return picture->Picture().cacheKey(); };
    Action(window, "ViewLive1")->trigger();
    if (!Pump([&] { return !picture->Picture().isNull(); }))
        return Fail("no live picture: " + pane->Note().toStdString());
    picture->ZoomTo(1);

    std::vector<double> edit, click, outline, paint1, paint4;
    for (int round = 0; round < Rounds(kRounds); ++round) {
        // An edit: a comment at the end, to a new picture painted.
        editor->setCursorPosition(0, 0);
        const qint64 before = shownKey();
        const auto start = Clock::now();
        editor->append(round % 2 ? "\n//" : "");
        editor->insertAt(round % 2 ? "" : " ", 0, 5);
        if (!Pump([&] { return shownKey() != before; })) return Fail("no new picture: " + pane->Note().toStdString());
        picture->View()->repaint();
        edit.push_back(MsSince(start));

        // The caret on the circles' line, to all their outlines painted.
        editor->setCursorPosition(2, 0);
        Pump([&] { return picture->View()->Outlines().empty(); });
        const auto outlineStart = Clock::now();
        editor->setCursorPosition(kCircleLine - 1, 0);
        if (!Pump([&] { return picture->View()->Outlines().size() == kCircles; }))
            return Fail("no outlines: " + std::to_string(picture->View()->Outlines().size()));
        picture->View()->repaint();
        outline.push_back(MsSince(outlineStart));

        paint4.push_back(PaintMs(picture, 4));
        paint1.push_back(PaintMs(picture, 1));

        // A click on the middle, to the caret on the line its answer names
        // (the question runs while the window goes on).
        editor->setCursorPosition(0, 0);
        const QPoint middle(picture->Picture().width() / 2, picture->Picture().height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, middle, picture->View()->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        const auto clickStart = Clock::now();
        QApplication::sendEvent(picture->View(), &press);
        int line = 0, index = 0;
        Pump([&] {
            editor->getCursorPosition(&line, &index);
            return line != 0;
        });
        click.push_back(MsSince(clickStart));
        if (line + 1 != kCircleLine) return Fail("the click went to line " + std::to_string(line + 1));
    }
    if (answerer.messageBoxes) std::fprintf(stderr, "a message: %s\n", answerer.lastMessage.toStdString().c_str());
    std::printf(
        "probe: edit_to_picture_ms=%.1f click_ms=%.1f outline_ms=%.1f outline_paint_ms=%.1f (100 %%) %.1f (400 %%)\n",
        Median(edit), Median(click), Median(outline), Median(paint1), Median(paint4));
    return 0;
}
