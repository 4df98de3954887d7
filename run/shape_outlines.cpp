/*
 * Finds the exact box a recorded drawing path covers and places pass numbers over those boxes
 * without letting them cover each other. BoxOf walks the path's commands, keeping the current
 * point and the start of the subpath, and gives a BoxGrower each end point plus every point inside
 * a curve or arc where x or y turns. OutlinesOf pairs each shape's box with its pass and drops
 * shapes that have no finite point. PlacePassLabels scales each box by the zoom, clips it to the
 * canvas and centres a number in it. It keeps the number only if it overlaps none kept before, and
 * finds those through a hash grid of label-sized cells. LineMayDraw decides from a line's text
 * alone whether running it could draw.
 */
#include "run/shape_outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>

#include "editor/ascii_case.h"

namespace velinto {

namespace {

// The room around a number inside its box, each side.
constexpr double kLabelPadX = 2;
constexpr double kLabelPadY = 1;

// Starts empty and stays so until the first point whose coordinates are both finite, which makes a
// zero-size box; NaN or infinite points are ignored.
class BoxGrower {
public:
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (!box_) {
            box_ = ShapeBox{x, y, x, y};
            return;
        }
        box_->left = std::min(box_->left, x);
        box_->right = std::max(box_->right, x);
        box_->top = std::min(box_->top, y);
        box_->bottom = std::max(box_->bottom, y);
    }
    const std::optional<ShapeBox>& Box() const { return box_; }

private:
    std::optional<ShapeBox> box_;
};

// Bernstein form of one coordinate of a cubic Bézier: t = 0 gives p0 and t = 1 gives p3.
double Cubic(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The parameters in (0, 1) where one coordinate of the curve turns.
std::vector<double> CubicTurns(double p0, double p1, double p2, double p3) {
    // Half the derivative: a t² + b t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    std::vector<double> roots;
    // With a near zero the derivative is linear, b t + c, so its one root is -c/b; with b near
    // zero too the coordinate never turns.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) roots.push_back(-c / b);
    } else {
        // A negative discriminant means the coordinate has no turn, so the curve's extremes are at
        // its ends.
        const double d = b * b - 4 * a * c;
        if (d >= 0) {
            roots.push_back((-b + std::sqrt(d)) / (2 * a));
            roots.push_back((-b - std::sqrt(d)) / (2 * a));
        }
    }
    // The negated test also drops NaN roots; the ends are excluded because they are handled apart.
    std::erase_if(roots, [](double t) { return !(t > 0 && t < 1); });
    return roots;
}

// v holds the two control points and the end point as x, y pairs. Example for x: start 0, controls
// 10 and 10, end 0 gives a = 0, b = -20, c = 10, so one turn at t = 0.5, where x = 7.5; the box
// reaches 7.5, not the control points' 10.
void AddCurve(BoxGrower& box, double x0, double y0, const std::vector<double>& v) {
    const auto at = [&](double t) { box.Add(Cubic(x0, v[0], v[2], v[4], t), Cubic(y0, v[1], v[3], v[5], t)); };
    at(1);
    for (const double t : CubicTurns(x0, v[0], v[2], v[4])) at(t);
    for (const double t : CubicTurns(y0, v[1], v[3], v[5])) at(t);
}

// v is the centre, the two radii (sign dropped) and the start and end angles in radians.
void AddArc(BoxGrower& box, const std::vector<double>& v) {
    const double cx = v[0], cy = v[1], rx = std::abs(v[2]), ry = std::abs(v[3]), from = v[4], to = v[5];
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    const auto at = [&](double angle) { box.Add(cx + rx * std::cos(angle), cy + ry * std::sin(angle)); };
    at(from);
    at(to);
    // A sweep of a full turn or more reaches every side, so the whole ellipse box is added.
    if (to - from >= 2 * std::numbers::pi) {
        box.Add(cx - rx, cy - ry);
        box.Add(cx + rx, cy + ry);
        return;
    }
    // The quarter turns on the way, where the arc reaches furthest.
    constexpr double kQuarter = std::numbers::pi / 2;
    // Multiples of π/2 are where cos or sin is ±1. Example: from 0.1 to 2 visits only k = 1 and
    // adds (cx, cy + ry). A sweep with to < from adds nothing here.
    for (double k = std::ceil(from / kQuarter); k * kQuarter <= to; ++k) at(k * kQuarter);
}

// Strict comparisons, so boxes that only share an edge do not count as overlapping.
bool Overlap(const ShapeBox& a, const ShapeBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Counts the characters of the decimal form, so a minus sign counts as well.
size_t Digits(int n) {
    return std::to_string(n).size();
}

}  // namespace

// Example: "} ?> // x" loses the brace, then the closing tag, and what is left is a comment, so
// the result is false. The opening tag is matched in any case, but the closing tag only exactly.
bool LineMayDraw(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\r\n{};";
    // find_first_not_of gives npos when the whole view is blanks; the min turns that into emptying
    // the view.
    const auto skipBlanks = [&] { line.remove_prefix(std::min(line.size(), line.find_first_not_of(kBlanks))); };
    skipBlanks();
    if (StartsWithNoCase(line, "<?php")) {
        line.remove_prefix(5);
        skipBlanks();
    }
    if (line.starts_with("?>")) {
        line.remove_prefix(2);
        skipBlanks();
    }
    return !(line.empty() || line.starts_with("//") || line.starts_with("#") || line.starts_with("?>"));
}

// A command with too few values, or with an unknown op, is skipped and leaves the current point as
// it was.
std::optional<ShapeBox> BoxOf(const std::vector<PathCommand>& path) {
    BoxGrower box;
    // The current point; a curve with none before it starts at its first control point.
    std::optional<std::pair<double, double>> current;
    double startX = 0, startY = 0;
    for (const PathCommand& command : path) {
        const std::vector<double>& v = command.values;
        switch (command.op) {
            case 'M':
            case 'L':
                if (v.size() < 2) break;
                box.Add(v[0], v[1]);
                // The subpath start that Z returns to is set by M, or by an L when no point came
                // before it.
                if (command.op == 'M' || !current) startX = v[0], startY = v[1];
                current = {v[0], v[1]};
                break;
            case 'C':
                if (v.size() < 6) break;
                if (!current) current = {v[0], v[1]};
                AddCurve(box, current->first, current->second, v);
                current = {v[4], v[5]};
                break;
            case 'E':
                if (v.size() < 6) break;
                AddArc(box, v);
                // The arc's end point from its end angle, the same point AddArc added for `to`.
                current = {v[0] + std::abs(v[2]) * std::cos(v[5]), v[1] + std::abs(v[3]) * std::sin(v[5])};
                break;
            case 'Z':
                // A Z with no point before it leaves the current point unset.
                if (current) current = {startX, startY};
                break;
            default:
                break;
        }
    }
    return box.Box();
}

std::vector<ShapeOutline> OutlinesOf(const std::vector<LineShape>& shapes) {
    std::vector<ShapeOutline> outlines;
    outlines.reserve(shapes.size());
    for (const LineShape& shape : shapes)
        if (const std::optional<ShapeBox> box = BoxOf(shape.path)) outlines.push_back({shape.pass, *box});
    return outlines;
}

std::vector<PassLabel> PlacePassLabels(const std::vector<ShapeOutline>& outlines, double zoom, double canvasWidth,
                                       double canvasHeight, const LabelMetrics& metrics) {
    std::vector<PassLabel> labels;
    // Compares every pass with the first, so an empty list or a list with one pass gets no labels.
    const bool manyPasses = std::any_of(outlines.begin(), outlines.end(),
                                        [&](const ShapeOutline& o) { return o.pass != outlines.front().pass; });
    if (!manyPasses || zoom <= 0) return labels;
    const double height = metrics.height + 2 * kLabelPadY;
    int lastPass = 0;
    for (const ShapeOutline& outline : outlines) lastPass = std::max(lastPass, outline.pass);
    // The cell width comes from the number of digits in the highest pass, so no label is wider
    // than a cell. The minimum of 1 keeps the division by the cell size finite.
    const double cellWidth = std::max(1.0, static_cast<double>(Digits(lastPass)) * metrics.digitWidth + 2 * kLabelPadX);
    const double cellHeight = std::max(1.0, height);
    // The numbers written so far, by the grid cell of their top left corner:
    // a new one can only meet those of its own cell and the cells around it.
    std::unordered_map<long long, std::vector<size_t>> grid;
    // Different cells may share a key; that only adds labels that Overlap then tests.
    const auto cellKey = [](long long cx, long long cy) { return cx * 1000003LL + cy; };
    for (const ShapeOutline& outline : outlines) {
        // The shape's box in view pixels, clipped to the canvas; a box wholly off the canvas comes
        // out with a negative width or height.
        ShapeBox part{std::max(0.0, outline.box.left * zoom), std::max(0.0, outline.box.top * zoom),
                      std::min(canvasWidth * zoom, outline.box.right * zoom),
                      std::min(canvasHeight * zoom, outline.box.bottom * zoom)};
        const double width = static_cast<double>(Digits(outline.pass)) * metrics.digitWidth + 2 * kLabelPadX;
        if (part.Width() < width || part.Height() < height) continue;  // too small, or off the canvas
        // Centred and rounded to whole pixels. Example: a part from 10 to 50 and a width of 18
        // (two digits of 7 plus 2 × 2) gives a left edge of round(21) = 21.
        const double left = std::round((part.left + part.right - width) / 2);
        const double top = std::round((part.top + part.bottom - height) / 2);
        const ShapeBox box{left, top, left + width, top + height};
        // Since no label is wider or taller than a cell, any label overlapping this one has its
        // top left corner in this cell or one of its eight neighbours.
        const long long cx = static_cast<long long>(std::floor(left / cellWidth));
        const long long cy = static_cast<long long>(std::floor(top / cellHeight));
        bool covers = false;
        for (long long gx = cx - 1; gx <= cx + 1 && !covers; ++gx) {
            for (long long gy = cy - 1; gy <= cy + 1 && !covers; ++gy) {
                const auto cell = grid.find(cellKey(gx, gy));
                if (cell == grid.end()) continue;
                covers = std::any_of(cell->second.begin(), cell->second.end(),
                                     [&](size_t i) { return Overlap(box, labels[i].box); });
            }
        }
        if (covers) continue;
        // Only labels that are kept enter the grid, so the earlier outline in the list wins a
        // clash.
        grid[cellKey(cx, cy)].push_back(labels.size());
        labels.push_back({outline.pass, box});
    }
    return labels;
}

}  // namespace velinto
