// The outlines of the shapes one line drew, laid over the picture: where each
// shape lies, and where its pass number fits beside the others.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "run/probe.h"

namespace velinto {

// Whether a line of a script may draw: one holding only blanks, braces,
// semicolons, the PHP tags or a comment after them draws nothing, and no run
// is needed to know it.
bool LineMayDraw(std::string_view line);

// A box in pixels, `left` <= `right`, `top` <= `bottom`.
struct ShapeBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool operator==(const ShapeBox&) const = default;
};

// The smallest box that holds the path as drawn (its curves and arcs
// followed exactly, not their control points); none for a path with no point.
std::optional<ShapeBox> BoxOf(const std::vector<PathCommand>& path);

// One shape of a line: its pass and its box on the canvas.
struct ShapeOutline {
    int pass = 0;
    ShapeBox box;
};

std::vector<ShapeOutline> OutlinesOf(const std::vector<LineShape>& shapes);

// How big a pass number is written, in pixels of the view.
struct LabelMetrics {
    double digitWidth = 7;
    double height = 13;
};

// A pass number and the box it is written in, in pixels of the view.
struct PassLabel {
    int pass = 0;
    ShapeBox box;
};

// The pass numbers that fit, in the view of a `canvasWidth` by `canvasHeight`
// picture at `zoom`: when the line drew in more than one pass, each number
// goes in the middle of its shape's part on the canvas, written only where
// that part holds it whole and it covers no number written before it (the
// earlier passes first).
std::vector<PassLabel> PlacePassLabels(const std::vector<ShapeOutline>& outlines, double zoom, double canvasWidth,
                                       double canvasHeight, const LabelMetrics& metrics);

}  // namespace velinto
