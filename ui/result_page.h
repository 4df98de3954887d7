// The Result page: the picture of a run.
#pragma once

#include <QImage>
#include <QWidget>

#include "run/png_picture.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

// Shows a picture at its own size in the top left corner of a frameless
// scroll area, neither stretched nor centred; a larger picture scrolls.
// Panes added to Panes() stand below the scroll area.
class TResultPage : public QWidget {
    Q_OBJECT

public:
    explicit TResultPage(QWidget* parent = nullptr);

    // Shows the picture, replacing the one shown.
    void ShowPicture(const QImage& picture);
    void ShowPicture(velinto::DecodedPicture picture);
    // A decoded picture as an image, taking its rows over instead of copying them.
    static QImage ImageOf(velinto::DecodedPicture picture);
    // Shows no picture.
    void Clear();
    // The picture shown; a null image when there is none.
    const QImage& CurrentPicture() const { return picture_; }

    // The widget that draws the picture, for a context menu on it.
    QWidget* PictureWidget() const;
    // The page's layout, top to bottom; the picture's scroll area is its first item.
    QVBoxLayout* Panes() const { return panes_; }

private:
    QScrollArea* ScbMain;
    QLabel* ImgResult;
    QVBoxLayout* panes_;
    QImage picture_;
};
