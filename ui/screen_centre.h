// Windows and boxes placed where the screen shows all of them.
#pragma once

#include <QMessageBox>

// Moves the top-level `window` to the centre of the screen that `owner` is
// on (the primary screen without an owner).
void CentreOnScreen(QWidget* window, const QWidget* owner);

// Shrinks the top-level `window` to fit the available area of the screen that
// `owner` is on (the primary screen without an owner), its frame included,
// and places it over the middle of `owner`'s window, moved as little as it
// takes to lie wholly inside that area.
void FitOverOwner(QWidget* window, const QWidget* owner);

// A message box that comes up centred on the screen of its parent window.
class TScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;  // once the box has its size
};
