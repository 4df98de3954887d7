// Boxes placed in the middle of the screen instead of over their window.
#pragma once

#include <QMessageBox>

// Moves the top-level `window` to the centre of the screen that `owner` is
// on (the primary screen without an owner).
void CentreOnScreen(QWidget* window, const QWidget* owner);

// A message box that comes up centred on the screen of its parent window.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;  // once the box has its size
};
