// A picture in a scrollable pane that can be zoomed, with a thin bar telling
// the pixel under the mouse and the zoom. The Result page and the live
// picture both show their pictures in one.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <vector>

#include "ui/shape_overlay.h"

class QPainter;
class QScrollArea;
class QToolButton;

// The picture's pixel under `position`, a point of its view: the picture is
// drawn from the top left corner at the view's `zoom`.
QPoint PicturePixelAt(const QPointF& position, double zoom);

// Draws the pane's picture at the pane's zoom, from the top left corner, and
// the outlines of shapes over it. Its pixmap is the picture at its own size.
class TPictureView : public QLabel {
    Q_OBJECT

public:
    explicit TPictureView(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    // How much of a faded picture shows.
    static constexpr double kFadedOpacity = 0.35;
    // Draws the picture faded, as one that is no longer up to date.
    void SetFaded(bool faded);
    const QImage& Picture() const { return picture_; }
    QSize sizeHint() const override;

    // Outlines these shapes over the picture, in place of those outlined before.
    void SetOutlines(const std::vector<velinto::LineShape>& shapes);
    void ClearOutlines();
    const std::vector<velinto::ShapeOutline>& Outlines() const { return overlay_.Outlines(); }
    // The pass numbers written over the outlines at the zoom shown.
    std::vector<velinto::PassLabel> PassLabels();

signals:
    void PixelHovered(const QString& info);  // empty when the mouse is off the picture

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintPicture(QPainter& painter, const QRect& exposed);
    void PaintSharpPixels(QPainter& painter, const QRect& exposed);

    QImage picture_;
    QPixmap shown_;   // the picture at its own size
    QPixmap scaled_;  // the picture scaled down smoothly, at zoom_ below 1
    double zoom_ = 1.0;
    bool faded_ = false;
    ShapeOverlay overlay_;
};

class TPicturePane : public QWidget {
    Q_OBJECT

public:
    // Where the zoom keys (Ctrl+plus, Ctrl+minus, Ctrl+0) work: anywhere in
    // the window while the pane is shown (a page of its own), or only while
    // the focus is in the pane (a pane beside the editor, whose own zoom keys
    // are the same).
    enum class Keys { WholeWindow, InPane };
    explicit TPicturePane(Keys keys, QWidget* parent = nullptr);

    // Shows the picture, replacing the one shown, at the zoom chosen before.
    void ShowPicture(const QImage& picture);
    void Clear();
    const QImage& Picture() const { return view_->Picture(); }

    double Zoom() const { return view_->Zoom(); }
    // Zooms to `zoom`, keeping the picture's point at `anchor` (a point of
    // the scroll area's viewport) in place; fitting ends.
    void ZoomTo(double zoom, QPoint anchor = {});
    void ZoomBy(int steps, QPoint anchor = {});
    // Back to the picture's own size, scrolled to its top left corner;
    // fitting ends.
    void ResetZoom();
    // Fits the whole picture into the pane, also as the pane changes size,
    // until the next zoom.
    void Fit();
    bool Fitting() const { return fitting_; }

    QScrollArea* ScrollArea() const { return scroll_; }
    TPictureView* View() const { return view_; }
    QString PixelInfo() const { return pixelInfo_->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyZoom(double zoom, QPoint anchor);
    void Refit();

    QScrollArea* scroll_;
    TPictureView* view_;
    QLabel* pixelInfo_;
    QLabel* zoomText_;
    QToolButton* fit_;
    bool fitting_ = false;
};
