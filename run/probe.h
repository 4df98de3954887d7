// Questions about a picture, answered by running its script again with the
// seed of the run that drew it: which drawing call last painted a pixel, the
// picture after the first N calls, the shapes that one line drew, and the
// line of every call. The drawing runtime answers in the file probe.txt in
// the temporary directory (run/php/inc/kavo/probe.php).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_files.h"

namespace velinto {

// One drawing call of a script: the line of the learner's script that made
// it, the function called there, which of that line's calls it was, and the
// lines that called the learner's own functions on the way (innermost first).
struct DrawingCall {
    int line = 0;
    std::string function;
    int pass = 0;
    int passes = 0;
    std::vector<int> callers;
};

// One command of a shape's path, in canvas pixels: 'M' x y, 'L' x y,
// 'C' x1 y1 x2 y2 x y, 'E' cx cy rx ry from to (radians), 'Z'.
struct PathCommand {
    char op = 'Z';
    std::vector<double> values;
};

// A shape one line drew, on that line's `pass`-th call.
struct LineShape {
    int pass = 0;
    std::vector<PathCommand> path;
};

struct ProbeAnswer {
    int calls = 0;                       // how many drawing calls the run made
    std::optional<DrawingCall> painter;  // pixel: the call that last painted it; none is the background
    std::vector<DrawingCall> callList;   // calls: each call's line and function, in order
    std::vector<LineShape> shapes;       // shapes: what the line drew
};

// What to ask one run. GCC 12 at -O2/-O3 reports a false -Wrestrict overlap
// inside libstdc++'s std::string concatenation in Pixel; the copies never overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
struct ProbeRequest {
    std::string text;                 // as the runtime reads it
    int firstStep = 0, lastStep = 0;  // Steps: the pictures asked for
    // In the picture after the first `afterCalls` calls, or in the whole picture.
    static ProbeRequest Pixel(int x, int y, int afterCalls = -1) {
        return {"pixel " + std::to_string(x) + " " + std::to_string(y) +
                (afterCalls >= 0 ? " " + std::to_string(afterCalls) : std::string())};
    }
    static ProbeRequest Step(int calls) { return Steps(calls, calls); }
    // The pictures after `first`, `first` + 1, ... `last` calls (`first` <= `last`).
    static ProbeRequest Steps(int first, int last) {
        return {"step " + std::to_string(first) + " " + std::to_string(last), first, last};
    }
    static ProbeRequest Shapes(int line) { return {"shapes " + std::to_string(line)}; }
    static ProbeRequest Calls() { return {"calls"}; }
};
#pragma GCC diagnostic pop

// A new seed for the random numbers of a picture's runs.
uint32_t NewRunSeed();

// The variables that give a run its seed and, with `request`, its question;
// an ordinary run asks nothing, whatever this process's environment says.
std::vector<std::string> RunEnvironment(uint32_t seed, const ProbeRequest* request = nullptr);

// Reads the runtime's answer; lines it does not know are skipped.
ProbeAnswer ParseProbeAnswer(std::string_view text);

// The answer a run left in `folder` (where it wrote its answer: a sandboxed
// run's own), read and left there; none when it left none or none that can
// be read.
std::optional<ProbeAnswer> ReadProbeAnswer(const HeldFolder& folder);
// The answer a run left in the temporary directory, read and removed; none
// when it left none.
std::optional<ProbeAnswer> TakeProbeAnswer(const RunFiles& files);
// The same from the folder where the run wrote its answer (a live run's own).
std::optional<ProbeAnswer> TakeProbeAnswer(const HeldFolder& folder);

// "line 12, circle(), pass 7 of 10", "line 3, rect(), called from line 20",
// or "background" when no call painted the pixel.
std::string DescribePainter(const std::optional<DrawingCall>& painter);

}  // namespace velinto
