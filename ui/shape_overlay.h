// The shapes one line drew, outlined over the picture: a thin dashed line of
// black and white dashes, which shows on any colour, and the pass numbers
// where they fit. The outlines follow the picture's zoom; the line and the
// numbers keep their size.
#pragma once
#include <QPainterPath>
#include <vector>

#include "run/shape_outlines.h"

class QPainter;

class ShapeOverlay {
public:
    void SetShapes(const std::vector<velinto::LineShape>& shapes);
    void Clear();
    bool Empty() const { return outlines_.empty(); }
    // Each shape's pass and box on the canvas, in the order drawn.
    const std::vector<velinto::ShapeOutline>& Outlines() const { return outlines_; }
    // The numbers written at `zoom` over a canvas of `canvas`, in pixels of the view.
    const std::vector<velinto::PassLabel>& Labels(double zoom, QSizeF canvas, const QFont& font);

    // Draws over the picture, which the painter draws at `zoom` from (0, 0).
    void Paint(QPainter& painter, double zoom, QSizeF canvas);

private:
    std::vector<velinto::ShapeOutline> outlines_;
    QPainterPath path_;  // every shape, in canvas pixels
    std::vector<velinto::PassLabel> labels_;
    double labelsZoom_ = 0;  // the zoom `labels_` were placed for; 0: not placed
    QSizeF labelsCanvas_;
};
