// The Result page: the picture of a run.
#pragma once

#include <QImage>
#include <QWidget>

#include "run/png_picture.h"

class QVBoxLayout;
class TTargetView;
class TPicturePane;

// Shows a picture at its own size in the top left corner of a frameless
// scroll area, neither stretched nor centred; a larger picture scrolls. The
// picture can be zoomed (the page's zoom keys, Ctrl+wheel, Fit) and the pixel
// under the mouse is told in a thin bar under it. Panes added to Panes()
// stand below the picture.
class TResultPage : public QWidget {
    Q_OBJECT

public:
    explicit TResultPage(QWidget* parent = nullptr);

    // Shows the picture, replacing the one shown, at the zoom chosen for the
    // one before (a replay of the same run's drawing).
    void ShowPicture(const QImage& picture);
    // Shows a new run's picture: at its own size from its top left corner,
    // whatever the zoom of the run before was.
    void ShowRunPicture(velinto::DecodedPicture picture);
    // Shows the picture shown together with the target picture it is meant
    // to match, in place of the picture alone; a null target shows it alone.
    // Showing another picture shows it alone.
    void ShowTarget(const QImage& target);
    TTargetView* TargetView() const { return targetView_; }
    // Shows no picture.
    void Clear();
    // The picture shown; a null image when there is none.
    const QImage& CurrentPicture() const;

    // The widget that draws the picture, for a context menu on it.
    QWidget* PictureWidget() const;
    TPicturePane* Pane() const { return pane_; }
    // The page's layout, top to bottom; the picture's pane is its first item.
    QVBoxLayout* Panes() const { return panes_; }

private:
    TPicturePane* pane_;
    QVBoxLayout* panes_;
    TTargetView* targetView_;
};

// The picture of a run as an image that takes the decoded rows over instead
// of copying them; a null image for a picture of no size.
QImage ImageOf(velinto::DecodedPicture picture);
