/*
 * Connects a widget's key events to KeyUpTracker: each press and release goes into the tracker, a
 * zero-interval single-shot timer tells it when the event loop has drained, and each release the
 * tracker returns goes to the handler.
 */
#include "editor/key_up_filter.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// The physical key: its scan code where the system gives one.
int KeyId(const QKeyEvent& event) {
    // A scan code stays the same while modifiers change the reported key; 0 means the system gave
    // none, so the Qt key is used.
    return event.nativeScanCode() != 0 ? static_cast<int>(event.nativeScanCode()) : event.key();
}

}  // namespace

TKeyUpFilter::TKeyUpFilter(QWidget* widget, Handler onKeyUp)
    : QObject(widget), widget_(widget), onKeyUp_(std::move(onKeyUp)) {
    nextPass_.setSingleShot(true);
    nextPass_.setInterval(0);
    connect(&nextPass_, &QTimer::timeout, this, [this] { Report(tracker_.Idle()); });
    widget->installEventFilter(this);
}

bool TKeyUpFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        Report(tracker_.Press(KeyId(key), key.timestamp(), key.isAutoRepeat()));
    } else {
        const velinto::KeyUp up{key.key(), static_cast<int>(key.modifiers())};
        Report(tracker_.Release(KeyId(key), up, key.timestamp(), key.isAutoRepeat()));
        // The timer restarts on each held-back release; its timeout runs after the events already
        // queued, so a repeat's press reaches Press first.
        if (tracker_.Pending()) nextPass_.start();
    }
    return false;
}

void TKeyUpFilter::Report(const std::optional<velinto::KeyUp>& up) {
    if (up) onKeyUp_(up->key, Qt::KeyboardModifiers(up->modifiers));
}
