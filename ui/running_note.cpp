#include "ui/running_note.h"

#include <QEvent>

TRunningNote::TRunningNote(QWidget* editor, QWidget* parent) : QLabel(parent), FEditor(editor) {
    setObjectName("RunningNote");
    setTextFormat(Qt::PlainText);
    setText(tr("Still running after 2 s: press Esc to stop it"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: #fff3c4; color: #000000; border: 1px solid #c8a400; padding: 4px 8px;"));
    hide();
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDefaultDelay);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        Place();
        show();
        raise();
    });
    // The editor moves into the live picture's splitter and back, and is resized.
    FEditor->installEventFilter(this);
}

void TRunningNote::Start() {
    hide();
    FTimer.start();
}

void TRunningNote::Stop() {
    FTimer.stop();
    hide();
}

// Across the top of the editor, as wide as it is.
void TRunningNote::Place() {
    const QPoint at = FEditor->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(at.x(), at.y(), FEditor->width(), sizeHint().height());
}

bool TRunningNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEditor && isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    return QLabel::eventFilter(watched, event);
}
