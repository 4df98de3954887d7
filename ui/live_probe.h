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
class TSandboxedQuestion;

class TLiveProbe : public QObject {
    Q_OBJECT

public:
    // A question's run goes to `reaper` once answered, or once it took too long.
    TLiveProbe(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent = nullptr);

    // The picture shown was drawn by `script`; none is shown without one.
    // A question about the picture shown before is answered no more.
    void Shown(std::optional<velinto::RunRequest> script);

    // Asks about the pixel; the answer comes once the question's run has
    // ended, the window going on meanwhile: the caret goes to the line that
    // painted it and the line flashes; for the background the caret stays.
    // A newer click replaces the question.
    void AskPixel(int x, int y);

    static constexpr int kFlashMarker = 12;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answered(const std::optional<velinto::ProbeAnswer>& answer);
    void Flash(int line);

    QsciScintilla* editor_;
    TPicturePane* picture_;
    QTimer* flash_;
    TSandboxedQuestion* question_;
    std::optional<velinto::RunRequest> shown_;
};
