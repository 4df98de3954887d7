/*
 * Turns a left click on the picture view into a question about that pixel. The event filter maps
 * the click to a pixel of the picture. AskPixel copies the shown script with a pixel probe and a
 * runs folder of its own. The answer, taken from the run's folder, comes back through Answered,
 * which moves the caret and flashes the line. Shown must be given the script of each picture
 * shown, since it both allows asking and cancels the question about the picture before.
 */
#include "ui/live_probe.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>
#include <QTimer>

#include "app/held_folder.h"
#include "ui/picture_pane.h"
#include "ui/sandboxed_question.h"

using namespace velinto;

namespace {

constexpr int kFlashMs = 600;

}  // namespace

TLiveProbe::TLiveProbe(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent)
    : QObject(parent), editor_(editor), picture_(picture) {
    // The marker is defined once as a background highlight, so Flash only adds and deletes it.
    editor_->markerDefine(QsciScintilla::Background, kFlashMarker);
    editor_->setMarkerBackgroundColor(QColor(0xFF, 0xF0, 0x90), kFlashMarker);
    flash_ = new QTimer(this);
    flash_->setSingleShot(true);
    // The timer is single-shot and restarted by each flash, so the highlight lasts kFlashMs after
    // the latest answer.
    connect(flash_, &QTimer::timeout, this, [this] { editor_->markerDeleteAll(kFlashMarker); });
    picture_->View()->installEventFilter(this);
    question_ = new TSandboxedQuestion(kLiveRunMostMs, reaper, this);
}

void TLiveProbe::Shown(std::optional<RunRequest> script) {
    shown_ = std::move(script);
    question_->Cancel();
}

void TLiveProbe::AskPixel(int x, int y) {
    const QImage& shownPicture = picture_->Picture();
    // Clicks off the picture, or while no script is shown, ask nothing.
    if (!shown_ || x < 0 || y < 0 || x >= shownPicture.width() || y >= shownPicture.height()) return;
    RunRequest script = *shown_;
    script.runsFolder += "probe/";  // apart from the pictures' runs
    script.question = ProbeRequest::Pixel(x, y);
    // The answer is taken from the folder inside the outer lambda and captured by value, so the
    // closure that calls Answered needs nothing of the folder.
    question_->Ask(script, [this](const HeldFolder& folder) -> std::function<void()> {
        return [this, answer = TakeProbeAnswer(folder)] { Answered(answer); };
    });
}

void TLiveProbe::Answered(const std::optional<ProbeAnswer>& answer) {
    if (!answer || !answer->painter) return;  // no answer, or the background: the caret stays
    const int line = answer->painter->line;
    editor_->setCursorPosition(line - 1, 0);
    editor_->ensureLineVisible(line - 1);
    editor_->setFocus();
    Flash(line);
}

void TLiveProbe::Flash(int line) {
    editor_->markerDeleteAll(kFlashMarker);
    editor_->markerAdd(line - 1, kFlashMarker);
    flash_->start(kFlashMs);
}

bool TLiveProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == picture_->View()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint pixel = PicturePixelAt(mouse->position(), picture_->Zoom());
            AskPixel(pixel.x(), pixel.y());
            // Left presses are consumed, so the view never gets them; other buttons and events
            // pass on.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
