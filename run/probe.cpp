/*
 * Builds the environment that gives a run its seed and its question, and turns the runtime's
 * answer file into a ProbeAnswer. ParseProbeAnswer splits each line into blank-separated words and
 * chooses by the first word what to fill: the call count, the painter, the call list or the
 * shapes. CallFrom and ShapeFrom fill fields only as far as words exist, so short lines leave
 * defaults. ReadProbeAnswer leaves the answer file in place; TakeProbeAnswer removes it after
 * reading, whether or not anything could be read.
 */
#include "run/probe.h"

#include <unistd.h>

#include <charconv>
#include <random>
#include <sstream>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

namespace {

// The most of an answer that is read: the runtime lists at most 100,000 calls or shapes.
constexpr size_t kAnswerMaxBytes = 16u << 20;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        // find gives npos when no blank follows, and min clamps that to the end. Runs of blanks
        // give empty pieces, which are skipped: "call  12 rect" gives three words.
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

int Whole(std::string_view word) {
    int value = 0;
    // A word that is not a number leaves 0. A number followed by other characters gives its
    // leading digits, so "12abc" gives 12.
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

double Decimal(std::string_view word) {
    double value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

// "<line> <function> [<pass> <passes> <caller> ...]" from word `first` on.
DrawingCall CallFrom(const std::vector<std::string_view>& words, size_t first) {
    DrawingCall call;
    if (words.size() > first) call.line = Whole(words[first]);
    if (words.size() > first + 1) call.function = std::string(words[first + 1]);
    if (words.size() > first + 2) call.pass = Whole(words[first + 2]);
    if (words.size() > first + 3) call.passes = Whole(words[first + 3]);
    for (size_t i = first + 4; i < words.size(); ++i) call.callers.push_back(Whole(words[i]));
    return call;
}

LineShape ShapeFrom(const std::vector<std::string_view>& words) {
    LineShape shape;
    if (words.size() > 1) shape.pass = Whole(words[1]);
    for (size_t i = 2; i < words.size(); ++i) {
        // A one-letter word from MLCEZ starts a new command, and every other word is a number for
        // the last command begun. Numbers before the first command are dropped: "shape 2 M 10 20 L
        // 30 40 Z" gives pass 2 and M(10,20) L(30,40) Z().
        if (words[i].size() == 1 && std::string_view("MLCEZ").find(words[i][0]) != std::string_view::npos)
            shape.path.push_back({words[i][0], {}});
        else if (!shape.path.empty())
            shape.path.back().values.push_back(Decimal(words[i]));
    }
    return shape;
}

}  // namespace

uint32_t NewRunSeed() {
    std::random_device device;
    return device();
}

std::vector<std::string> RunEnvironment(uint32_t seed, const ProbeRequest* request) {
    // Both variables are always listed; without a request VELINTO_PROBE is the empty text.
    return {"VELINTO_SEED=" + std::to_string(seed), "VELINTO_PROBE=" + (request ? request->text : std::string())};
}

ProbeAnswer ParseProbeAnswer(std::string_view text) {
    ProbeAnswer answer;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        // A later "calls" or "pixel" line overwrites the earlier one, while "call" and "shape"
        // lines accumulate. A "pixel" line needs at least a line and a function; a shorter one
        // leaves no painter, which reads as the background.
        if (words[0] == "calls" && words.size() == 2)
            answer.calls = Whole(words[1]);
        else if (words[0] == "pixel" && words.size() >= 3)
            answer.painter = CallFrom(words, 1);
        else if (words[0] == "call")
            answer.callList.push_back(CallFrom(words, 1));
        else if (words[0] == "shape")
            answer.shapes.push_back(ShapeFrom(words));
    }
    return answer;
}

std::string DescribePainter(const std::optional<DrawingCall>& painter) {
    if (!painter) return "background";
    std::string text = "line " + std::to_string(painter->line) + ", " + painter->function + "()";
    if (painter->passes > 1)
        text += ", pass " + std::to_string(painter->pass) + " of " + std::to_string(painter->passes);
    for (size_t i = 0; i < painter->callers.size(); ++i)
        text += (i == 0 ? ", called from line " : ", from line ") + std::to_string(painter->callers[i]);
    return text;
}

std::optional<ProbeAnswer> ReadProbeAnswer(const HeldFolder& folder) {
    try {
        // An EFileError while reading gives no answer instead of an exception.
        return ParseProbeAnswer(ReadRegularFile(folder.File(kProbeAnswerName), kAnswerMaxBytes, false));
    } catch (const EFileError&) {
        return std::nullopt;
    }
}

std::optional<ProbeAnswer> TakeProbeAnswer(const HeldFolder& folder) {
    std::optional<ProbeAnswer> answer = ReadProbeAnswer(folder);
    folder.Remove(kProbeAnswerName);
    return answer;
}

// An EFileError from HeldTmpDir or from the removal gives no answer here.
std::optional<ProbeAnswer> TakeProbeAnswer(const RunFiles& files) {
    try {
        return TakeProbeAnswer(*files.HeldTmpDir());
    } catch (const EFileError&) {
        return std::nullopt;
    }
}

}  // namespace velinto
