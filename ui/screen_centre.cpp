#include "ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>

void CentreOnScreen(QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void ScreenCentredMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    CentreOnScreen(this, parentWidget());
}
