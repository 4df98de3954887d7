#include "ui/line_outlines.h"

#include <Qsci/qsciscintilla.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <string_view>

#include "app/held_folder.h"
#include "run/shape_outlines.h"
#include "ui/picture_pane.h"
#include "ui/read_aside.h"
#include "ui/run_reaper.h"

using namespace velinto;

namespace {

constexpr int kRestMs = 150;
// The most shapes kept of lines asked about before.
constexpr size_t kMostToldShapes = 100000;

// Line `line` (from 1) of the script, without its break.
std::string_view LineOf(std::string_view script, int line) {
    size_t at = 0;
    for (int n = 1; n < line; ++n) {
        at = script.find('\n', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return script.substr(at, script.find('\n', at) - at);
}

}  // namespace

TLineOutlines::TLineOutlines(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent)
    : QObject(parent), editor_(editor), picture_(picture), reaper_(reaper) {
    setObjectName("LineOutlines");
    rest_ = new QTimer(this);
    rest_->setSingleShot(true);
    connect(rest_, &QTimer::timeout, this, &TLineOutlines::Ask);
    tooLong_ = new QTimer(this);
    tooLong_->setSingleShot(true);
    connect(tooLong_, &QTimer::timeout, this, &TLineOutlines::StopAsking);
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { CaretMoved(line + 1); });
}

TLineOutlines::~TLineOutlines() {
    StopAsking();
    // Readings under way go on with the folders they hold, and are told to no one.
    for (std::unique_ptr<LiveRun>& run : reading_) reaper_->Take(std::move(run));
}

bool TLineOutlines::Pending() const {
    return rest_->isActive() || run_ != nullptr || asked_ != 0;
}

void TLineOutlines::Shown(const RunRequest& script) {
    Clear();
    shown_ = script;
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    line_ = line + 1;
    // Asked once the text has rested too: a number dragged gives pictures
    // faster than they could be asked about.
    rest_->start(kRestMs);
}

void TLineOutlines::Clear() {
    StopAsking();
    rest_->stop();
    shown_.reset();
    told_.clear();
    line_ = 0;
    picture_->View()->ClearOutlines();
}

void TLineOutlines::CaretMoved(int line) {
    if (line == line_) return;
    StopAsking();
    picture_->View()->ClearOutlines();
    line_ = line;
    if (shown_) rest_->start(kRestMs);
}

void TLineOutlines::Ask() {
    StopAsking();
    if (!shown_ || line_ <= 0 || picture_->isHidden()) return;
    if (const auto told = told_.find(line_); told != told_.end()) {
        Outline(told->second);
        return;
    }
    if (!LineMayDraw(LineOf(shown_->bytes, line_))) return;
    RunRequest script = *shown_;
    script.runsFolder += "outline/";  // apart from the pictures' runs and the clicks'
    script.question = ProbeRequest::Shapes(line_);
    try {
        run_ = std::make_unique<LiveRun>(script, ++number_);
    } catch (const std::exception&) {
        return;  // the folder could not be made: no outlines
    }
    if (!run_->started() || run_->endFd() < 0) {
        StopAsking();
        return;
    }
    ended_ = new QSocketNotifier(run_->endFd(), QSocketNotifier::Read, this);
    connect(ended_, &QSocketNotifier::activated, this, &TLineOutlines::Answered);
    tooLong_->start(kLiveRunMostMs);
}

void TLineOutlines::Answered() {
    if (!run_ || !run_->Ended()) return;
    std::unique_ptr<LiveRun> run = std::move(run_);
    StopAsking();
    const unsigned number = run->number();
    const int line = line_;
    asked_ = number;
    ReadAside(
        this, [folder = run->folder()] { return TakeProbeAnswer(*folder); },
        [this, number, line](std::optional<ProbeAnswer> answer) { Read(number, line, answer); });
    reading_.push_back(std::move(run));  // with its folder, until its answer is read
}

void TLineOutlines::Read(unsigned number, int line, const std::optional<ProbeAnswer>& answer) {
    const auto it = std::find_if(reading_.begin(), reading_.end(),
                                 [&](const std::unique_ptr<LiveRun>& run) { return run->number() == number; });
    if (it != reading_.end()) {
        reaper_->Take(std::move(*it));
        reading_.erase(it);
    }
    if (number != asked_) return;  // given up meanwhile
    asked_ = 0;
    if (!answer) return;
    size_t kept = answer->shapes.size();
    for (const auto& [told, shapes] : told_) kept += shapes.size();
    if (kept > kMostToldShapes) told_.clear();
    Outline(told_[line] = answer->shapes);
}

void TLineOutlines::Outline(const std::vector<LineShape>& shapes) {
    if (shapes.empty())
        picture_->View()->ClearOutlines();
    else
        picture_->View()->SetOutlines(shapes);
}

// Stops watching the run going, kills it and leaves it to the reaper.
void TLineOutlines::StopAsking() {
    asked_ = 0;
    tooLong_->stop();
    if (ended_) {
        ended_->setEnabled(false);
        ended_->deleteLater();  // this may be its own signal
        ended_ = nullptr;
    }
    reaper_->Take(std::move(run_));
    run_.reset();
}
