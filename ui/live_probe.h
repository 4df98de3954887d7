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

class TLiveProbe : public QObject {
    Q_OBJECT

public:
    TLiveProbe(QsciScintilla* editor, TPicturePane* picture, QObject* parent = nullptr);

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
    QTimer* flash_;
    std::optional<velinto::LiveScript> shown_;
    unsigned generation_ = 0;
    bool busy_ = false;
};
