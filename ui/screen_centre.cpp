/*
 * Places top-level windows inside the available area of the owner's screen, or of the primary
 * screen. CentreOnScreen only moves a window; FitOverOwner shrinks it, frame included, centres it
 * over the owner's window and pushes it back inside. FrameOf gives that frame, estimated from
 * style metrics before the window is shown, and TScreenCentredBox centres itself on each show.
 */
#include "ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace {

// The frame the window system puts round `window`: known once it is shown,
// before that the usual title bar and a thin border.
QMargins FrameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (!frame.isNull() || window->isVisible()) return frame;
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

}  // namespace

void CentreOnScreen(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void FitOverOwner(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size hint wins over the current size but never over the room: room 800x600, size
    // 1000x500 and hint 300x200 give 800x500.
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSizeHint().boundedTo(room)));
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(owner ? owner->window()->frameGeometry().center() : area.center());
    // The max keeps the clamp's upper bound at or above its lower one when the window is wider
    // than the area, which then puts it at the area's left edge.
    outer.moveLeft(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() - outer.height() + 1)));
    window->move(outer.topLeft());  // a top-level window's position is that of its frame
}

void TScreenCentredBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    CentreOnScreen(this, parentWidget());
}
