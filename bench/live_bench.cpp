// The live picture through the real window, on a real X server (run it under
// xvfb-run): a first-week script (size, background, five shapes) measured in
// turns in one run, printed as one line:
//   edit_to_picture_ms   an edit with the live picture on, to its picture painted
//   f9_run_ms            F9 on the same script, to its picture painted
//   bare_php_ms          the interpreter doing nothing (php -n -r '')
//   drag_pictures_per_s  new pictures while a number is Ctrl+dragged, 2 px every 8 ms
//   keystroke_paint_*    a keystroke to the editor painted, live picture on and off
#include <Qsci/qsciscintilla.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_window.h"
#include "bench/smoke.h"
#include "ui/frm_main.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"

using namespace velinto::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 30;

const char* const kScript =
    "<?php\nsize(400, 300);\nbackground('lightyellow');\nfill('red');\ncircle(100, 100, 40);\n"
    "fill('blue');\nrect(200, 50, 120, 80);\nfill('green');\ntriangle(50, 250, 150, 180, 250, 250);\n"
    "stroke('black');\nline(0, 0, 400, 300);\nfill('orange');\nellipse(300, 220, 80, 40);\n// notes\n";

int Fail(const std::string& why) {
    std::fprintf(stderr, "live_bench: %s\n", why.c_str());
    return 1;
}

double BarePhpMs() {
    const std::string php = std::string(VELINTO_DIST_DIR) + "/php/php";
    char* argv[] = {const_cast<char*>(php.c_str()), const_cast<char*>("-n"), const_cast<char*>("-r"),
                    const_cast<char*>(""), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return MsSince(start);
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(to, &event);
}

double KeystrokePaintMs(QsciScintilla* editor) {
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &release);
    editor->viewport()->repaint();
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
    QsciScintilla* editor = Editor(window);
    editor->setText(QString::fromUtf8(kScript));
    auto* pane = Part<TLivePane>(window, "LivePane");
    auto shownKey = [&] { return pane->Picture()->Picture().cacheKey(); };
    Action(window, "ViewLive1")->trigger();
    if (!Pump([&] { return !pane->Picture()->Picture().isNull(); })) {
        std::fprintf(stderr, "no live picture: %s\n", pane->Note().toStdString().c_str());
        return 1;
    }
    const long radius = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 4L) + 17;  // "40" in circle()
    std::vector<double> edit, f9, bare, keyLive, keyOff;
    for (int round = 0; round < Rounds(kRounds); ++round) {
        // An edit: the radius changes, as typing a digit over it would.
        const qint64 before = shownKey();
        const auto start = Clock::now();
        editor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, radius, radius + 2);
        editor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, 2UL, round % 2 ? "40" : "41");
        if (!Pump([&] { return shownKey() != before; }))
            return Fail("no new live picture: " + pane->Note().toStdString());
        pane->Picture()->View()->repaint();
        edit.push_back(MsSince(start));

        const auto f9Start = Clock::now();
        window.Execute(Action(window, "RunRun1"));
        window.findChild<QLabel*>("ImgResult")->repaint();
        f9.push_back(MsSince(f9Start));
        if (Part<QStackedWidget>(window, "PgcMain")->currentIndex() != 1)
            return Fail("F9 showed no picture: " + answerer.lastMessage.toStdString());
        window.Execute(Action(window, "RunStop1"));

        bare.push_back(BarePhpMs());

        // A keystroke at the end of the last line, and its undoing.
        editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        keyLive.push_back(KeystrokePaintMs(editor));
        Pump([&] { return false; }, 30);  // its run goes on; the next keystroke meets none
        editor->SendScintilla(QsciScintilla::SCI_DELETEBACK);
        Action(window, "ViewLive1")->trigger();  // off
        keyOff.push_back(KeystrokePaintMs(editor));
        editor->SendScintilla(QsciScintilla::SCI_DELETEBACK);
        const qint64 offKey = shownKey();
        Action(window, "ViewLive1")->trigger();  // on again: its run ends before the next edit
        Pump([&] { return shownKey() != offKey; });
    }

    // A drag on the radius: 2 px every 8 ms for two seconds, pictures counted.
    editor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, radius, radius + 2);
    editor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, 2UL, "40");
    Pump([&] { return false; }, 200);
    QWidget* viewport = editor->viewport();
    const QPoint at(static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, radius)) + 1,
                    static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, radius)) + 3);
    SendMouse(viewport, QEvent::MouseButtonPress, at);
    int pictures = 0;
    qint64 seen = shownKey();
    const auto dragStart = Clock::now();
    for (int step = 1; MsSince(dragStart) < 2000; ++step) {
        SendMouse(viewport, QEvent::MouseMove, at + QPoint(2 * step, 0));
        const auto moved = Clock::now();
        Pump([&] {
            if (shownKey() != seen) {
                seen = shownKey();
                ++pictures;
            }
            return MsSince(moved) >= 8;
        });
    }
    const double dragSeconds = MsSince(dragStart) / 1000;
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
    if (answerer.messageBoxes) std::fprintf(stderr, "a message: %s\n", answerer.lastMessage.toStdString().c_str());

    std::printf(
        "live: edit_to_picture_ms=%.1f f9_run_ms=%.1f bare_php_ms=%.1f drag_pictures_per_s=%.0f "
        "keystroke_paint_live_ms=%.2f keystroke_paint_off_ms=%.2f\n",
        Median(edit), Median(f9), Median(bare), pictures / dragSeconds, Median(keyLive), Median(keyOff));
    return 0;
}
