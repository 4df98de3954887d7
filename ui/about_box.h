#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

// The About box: the product's name and version and the maker's notices,
// over a picture panel. Everything in it is fixed when it is built; it
// holds no logic of its own. It closes with OK (click, Enter, or Space on
// the button) and with its close box; Esc does nothing, since the box has
// no cancel button.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* Panel1;
    QLabel* Image1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Copyright2;
    QLabel* Comments;
    QPushButton* OKButton;
};

// Creates a new About box over the active window, shows it modally, waits
// until it closes and destroys it. Each call builds a fresh box.
void ShowAboutBox();
