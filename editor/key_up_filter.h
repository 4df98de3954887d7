// The key-up event of a widget: one call for each key the user releases.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "editor/key_up.h"

class QWidget;

// Watches `widget`'s keys and calls `onKeyUp` with the key and the modifiers
// down at its release, once for each real release: auto-repeat's releases
// are left out, also those that lost the toolkit's repeat flag (see
// KeyUpTracker). A release is reported on the event loop's next pass, once
// the events queued with it have shown whether a repeat's press follows.
// Install it after any filter that consumes key presses.
class TKeyUpFilter : public QObject {
public:
    using Handler = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    TKeyUpFilter(QWidget* widget, Handler onKeyUp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Report(const std::optional<velinto::KeyUp>& up);

    QWidget* widget_;
    Handler onKeyUp_;
    velinto::KeyUpTracker tracker_;
    QTimer nextPass_;
};
