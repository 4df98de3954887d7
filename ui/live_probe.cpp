#include "ui/live_probe.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <exception>

#include <poll.h>

#include "ui/picture_pane.h"
#include "ui/run_reaper.h"

using namespace velinto;

namespace {

constexpr int kFlashMs = 600;

}  // namespace

TLiveProbe::TLiveProbe(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent)
    : QObject(parent), editor_(editor), picture_(picture), reaper_(reaper) {
    editor_->markerDefine(QsciScintilla::Background, kFlashMarker);
    editor_->setMarkerBackgroundColor(QColor(0xFF, 0xF0, 0x90), kFlashMarker);
    flash_ = new QTimer(this);
    flash_->setSingleShot(true);
    connect(flash_, &QTimer::timeout, this, [this] { editor_->markerDeleteAll(kFlashMarker); });
    picture_->View()->installEventFilter(this);
}

int TLiveProbe::AskPixel(int x, int y) {
    const QImage& shownPicture = picture_->Picture();
    if (!shown_ || busy_ || x < 0 || y < 0 || x >= shownPicture.width() || y >= shownPicture.height()) return -1;
    const unsigned generation = generation_;
    LiveScript script = *shown_;
    script.runsFolder += "probe/";  // apart from the pictures' runs
    script.question = ProbeRequest::Pixel(x, y);
    busy_ = true;
    std::optional<ProbeAnswer> answer;
    try {
        auto run = std::make_unique<LiveRun>(script, ++number_);
        // The window goes on while the question runs, as long as a live run may.
        const QDeadlineTimer deadline(kLiveRunMostMs);
        while (run->started() && !run->Ended() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            pollfd ended{run->endFd(), POLLIN, 0};
            ::poll(&ended, 1, 10);
        }
        if (run->started() && run->Ended()) {
            RunFiles files;
            files.tmpDir = run->files().dir;
            files.tmpFolder = run->folder();
            answer = TakeProbeAnswer(files);
        }
        reaper_->Take(std::move(run));
    } catch (const std::exception&) {
        answer.reset();  // the question's folder could not be made: no answer
    }
    busy_ = false;
    if (!answer || generation != generation_) return -1;  // a newer picture is shown now
    if (!answer->painter) return 0;                       // the background: the caret stays
    const int line = answer->painter->line;
    editor_->setCursorPosition(line - 1, 0);
    editor_->ensureLineVisible(line - 1);
    editor_->setFocus();
    Flash(line);
    return line;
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
            // The picture is drawn from the top left corner at the pane's zoom.
            const QPointF at = mouse->position() / picture_->Zoom();
            AskPixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
