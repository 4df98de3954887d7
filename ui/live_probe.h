// A click on the live picture: which line of the text drew that pixel. The
// text of the shown picture runs again with that picture's seed, shut in like
// a live run and in a folder of its own; the caret goes to the line, which
// flashes for a moment, and the editor keeps the focus.
#pragma once
#include <QObject>
#include <optional>
#include <utility>

#include "run/live_run.h"

class QsciScintilla;
class QTimer;
class TPicturePane;
class TRunReaper;

class TLiveProbe : public QObject {
    Q_OBJECT

public:
    // A question's run goes to `reaper` once answered, or once it took too long.
    TLiveProbe(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent = nullptr);

    // The picture shown was drawn by `script`.
    // The picture shown was drawn by `script`; none is shown without one.
    // A question about the picture shown before is answered no more.
    void Shown(std::optional<velinto::LiveScript> script) {
        shown_ = std::move(script);
        ++generation_;
    }

    // Asks about the pixel; returns the line that painted it, 0 for the
    // background, -1 when there was no answer.
    int AskPixel(int x, int y);

    static constexpr int kFlashMarker = 12;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Flash(int line);

    QsciScintilla* editor_;
    TPicturePane* picture_;
    TRunReaper* reaper_;
    QTimer* flash_;
    std::optional<velinto::LiveScript> shown_;
    unsigned generation_ = 0;
    unsigned number_ = 0;  // of the questions' runs, each in a folder of its own
    bool busy_ = false;
};
