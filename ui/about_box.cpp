#include "ui/about_box.h"

#include <QMessageBox>

void ShowAboutBox() {
    QMessageBox::about(nullptr, "About", "Velinto\nVersion 1.10");
}
