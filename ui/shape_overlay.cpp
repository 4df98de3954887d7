/*
 * Keeps one line's shapes as a single QPainterPath in canvas pixels, built from each shape's
 * commands, along with the outlines that place the pass labels. Paint draws the path under the
 * zoom and the labels in view pixels. It gets the labels from Labels, which places them again only
 * when the zoom or the canvas size has changed. SetShapes starts from Clear, so cached labels
 * never outlive their outlines.
 */
#include "ui/shape_overlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <numbers>

using namespace velinto;

namespace {

constexpr double kDash = 4;  // pixels of the view, each of the two colours

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// The path as Cairo draws it: a command with no point before it starts a
// new part where it begins.
void AddShape(QPainterPath& into, const std::vector<PathCommand>& commands) {
    // Each shape is built in its own path, so the empty-path test in startAt looks at this shape
    // only.
    QPainterPath path;
    // Only a drawing command on an empty path moves to its point first, so the shape's first
    // segment starts there and not where an empty path would begin.
    const auto startAt = [&](double x, double y) {
        if (path.elementCount() == 0) path.moveTo(x, y);
    };
    for (const PathCommand& command : commands) {
        const std::vector<double>& v = command.values;
        switch (command.op) {
            case 'M':
                if (v.size() >= 2) path.moveTo(v[0], v[1]);
                break;
            case 'L':
                if (v.size() < 2) break;
                startAt(v[0], v[1]);
                path.lineTo(v[0], v[1]);
                break;
            case 'C':
                if (v.size() < 6) break;
                startAt(v[0], v[1]);
                path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            case 'E': {
                if (v.size() < 6) break;
                // Negative radii count as positive, and the arc begins on the ellipse at the start
                // angle: centre (10, 10), rx 5 and angle 0 give (15, 10). An angle of pi/2 becomes
                // -90 degrees for Qt.
                const double rx = std::abs(v[2]), ry = std::abs(v[3]);
                startAt(v[0] + rx * std::cos(v[4]), v[1] + ry * std::sin(v[4]));
                // Qt's angles grow the other way round.
                path.arcTo(QRectF(v[0] - rx, v[1] - ry, 2 * rx, 2 * ry), -Degrees(v[4]), -Degrees(v[5] - v[4]));
                break;
            }
            case 'Z':
                path.closeSubpath();
                break;
            default:
                break;
        }
    }
    into.addPath(path);
}

}  // namespace

void ShapeOverlay::SetShapes(const std::vector<LineShape>& shapes) {
    Clear();
    outlines_ = OutlinesOf(shapes);
    for (const LineShape& shape : shapes) AddShape(path_, shape.path);
}

void ShapeOverlay::Clear() {
    outlines_.clear();
    path_ = QPainterPath();
    labels_.clear();
    labelsZoom_ = 0;
}

const std::vector<PassLabel>& ShapeOverlay::Labels(double zoom, QSizeF canvas, const QFont& font) {
    // Clear sets the zoom to 0, so the next call places the labels again.
    if (zoom != labelsZoom_ || canvas != labelsCanvas_) {
        const QFontMetricsF metrics(font);
        labels_ = PlacePassLabels(outlines_, zoom, canvas.width(), canvas.height(),
                                  LabelMetrics{metrics.horizontalAdvance(QLatin1Char('0')), metrics.height()});
        labelsZoom_ = zoom;
        labelsCanvas_ = canvas;
    }
    return labels_;
}

void ShapeOverlay::Paint(QPainter& painter, double zoom, QSizeF canvas) {
    if (outlines_.empty()) return;
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The inner save limits the zoom to the path; the labels are drawn after its restore, in view
    // pixels, so they keep their size.
    painter.save();
    painter.scale(zoom, zoom);
    // A cosmetic pen stays one pixel wide whatever the zoom: white under it,
    // then black dashes, so the outline shows on light and dark alike.
    QPen white(Qt::white, 0);
    painter.setPen(white);
    painter.drawPath(path_);
    QPen dashes(Qt::black, 0, Qt::CustomDashLine);
    dashes.setDashPattern({kDash, kDash});
    painter.setPen(dashes);
    painter.drawPath(path_);
    painter.restore();
    const std::vector<PassLabel>& labels = Labels(zoom, canvas, painter.font());
    painter.setPen(QPen(Qt::black, 0));
    for (const PassLabel& label : labels) {
        const QRectF box(label.box.left, label.box.top, label.box.Width(), label.box.Height());
        painter.fillRect(box, Qt::white);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, QString::number(label.pass));
    }
    painter.restore();
}
