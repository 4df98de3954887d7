#include "ui/picture_probe.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/picture_pane.h"
#include "ui/result_page.h"
#include "ui/run_aside.h"

using namespace velinto;

namespace {

// A run of a step also draws the pictures of this many steps around it, as
// long as they take no more than kStepBytes together; the pictures kept take
// no more than kKeptBytes.
constexpr int kStepSpan = 20;
constexpr qsizetype kStepBytes = 64 << 20, kKeptBytes = 256 << 20;

// Which of its line's calls the `index`-th call was, and how many that line made.
DrawingCall WithPasses(const std::vector<DrawingCall>& calls, size_t index) {
    DrawingCall call = calls[index];
    call.pass = call.passes = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].line != call.line) continue;
        ++call.passes;
        if (i <= index) ++call.pass;
    }
    return call;
}

}  // namespace

TPictureProbe::TPictureProbe(TResultPage* page, std::function<void(int)> childStarted, QWidget* parent)
    : QWidget(parent), page_(page), childStarted_(std::move(childStarted)) {
    setObjectName("PnlProbe");
    bar_ = new QLabel(this);
    bar_->setObjectName("LblProbe");
    bar_->setTextFormat(Qt::PlainText);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("SldStep");
    slider_->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(slider_, 1);
    layout->addWidget(bar_, 2);
    connect(slider_, &QSlider::valueChanged, this, [this](int calls) { ShowStep(calls); });
    picture_ = page_->PictureWidget();
    picture_->installEventFilter(this);
}

std::vector<std::string> TPictureProbe::StartRun(const RunFiles& files, std::string scriptBytes,
                                                 std::string documentPath) {
    ++generation_;
    shown_ = false;
    files_ = files;
    scriptBytes_ = std::move(scriptBytes);
    documentPath_ = std::move(documentPath);
    seed_ = NewRunSeed();
    calls_.clear();
    stepped_.clear();
    line_ = 0;
    const ProbeRequest listCalls = ProbeRequest::Calls();
    return RunEnvironment(seed_, &listCalls);
}

void TPictureProbe::RunShown() {
    const std::optional<ProbeAnswer> answer = TakeProbeAnswer(files_);
    calls_ = answer ? answer->callList : std::vector<DrawingCall>();
    full_ = page_->CurrentPicture();
    shown_ = true;
    wantedStep_ = -1;
    const int count = static_cast<int>(calls_.size());
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, count);
    slider_->setPageStep(std::max(1, count / 10));
    slider_->setValue(count);
    slider_->setEnabled(count > 0);
    Say(QString(), 0);
}

int TPictureProbe::Leave() {
    shown_ = false;
    return line_;
}

const QString& TPictureProbe::Answer() const {
    return answer_;
}

void TPictureProbe::Say(const QString& text, int line) {
    answer_ = text;
    line_ = line;
    bar_->setText(text);
}

ProbeResult TPictureProbe::Ask(const ProbeRequest& request) {
    const unsigned generation = generation_;
    SupervisorHooks hooks;
    hooks.pumpMessages = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    hooks.running = [this, generation] { return shown_ && generation == generation_; };
    hooks.started = [this](int pid) { childStarted_(pid); };
    busy_ = true;
    ProbeResult result;
    try {
        result = RunProbe(files_, scriptBytes_, documentPath_, seed_, request, hooks,
                          [](const std::function<void()>& collect) { RunAside(collect); });
    } catch (const std::exception& e) {
        result.message = e.what();
    }
    busy_ = false;
    childStarted_(0);
    if (!shown_ || generation != generation_)
        result.ok = false;  // the picture is no longer shown
    else if (!result.ok)
        Say(QStringLiteral("The script drew differently when it ran again"), 0);
    return result;
}

void TPictureProbe::AskPixel(int x, int y) {
    if (!shown_ || busy_ || x < 0 || y < 0 || x >= page_->CurrentPicture().width() ||
        y >= page_->CurrentPicture().height())
        return;
    const int step = slider_->value() < slider_->maximum() ? slider_->value() : -1;
    const ProbeResult result = Ask(ProbeRequest::Pixel(x, y, step));
    if (!result.ok) return;
    std::optional<DrawingCall> painter = result.answer.painter;
    if (painter && step >= 0)  // a cut run counts only the passes before the cut
        painter->passes = static_cast<int>(std::count_if(
            calls_.begin(), calls_.end(), [&](const DrawingCall& call) { return call.line == painter->line; }));
    Say(QString::fromStdString(DescribePainter(painter)), painter ? painter->line : 0);
}

void TPictureProbe::ShowStep(int calls) {
    if (!shown_) return;
    if (busy_) {
        wantedStep_ = calls;  // shown once the step under way is done
        return;
    }
    const int count = static_cast<int>(calls_.size());
    if (calls >= count) {
        page_->ShowPicture(full_);
    } else if (const auto kept = stepped_.find(calls); kept != stepped_.end()) {
        page_->ShowPicture(kept->second);
    } else {
        const qsizetype bytes = std::max<qsizetype>(1, full_.sizeInBytes());
        const int span = static_cast<int>(std::clamp<qsizetype>(kStepBytes / bytes, 1, kStepSpan));
        const int first = std::max(0, calls - span / 2), last = std::min(count, first + span);
        ProbeResult result = Ask(ProbeRequest::Steps(first, last));
        if (!result.ok) return;
        if (static_cast<qsizetype>(stepped_.size() + result.steps.size() + 1) * bytes > kKeptBytes) stepped_.clear();
        for (auto& [step, picture] : result.steps) stepped_[step] = ImageOf(std::move(picture));
        stepped_[last] = ImageOf(std::move(result.picture));
        page_->ShowPicture(stepped_.count(calls) ? stepped_[calls]
                                                 : full_);  // a step never reached is the whole picture
    }
    if (calls == 0) {
        Say(QStringLiteral("step 0 of %1: nothing drawn yet").arg(count), 0);
    } else {
        const DrawingCall call = WithPasses(calls_, static_cast<size_t>(std::min(calls, count) - 1));
        Say(QStringLiteral("step %1 of %2: %3")
                .arg(calls)
                .arg(count)
                .arg(QString::fromStdString(DescribePainter(call))),
            call.line);
    }
    if (wantedStep_ >= 0) {
        const int next = std::exchange(wantedStep_, -1);
        if (next != calls) ShowStep(next);
    }
}

bool TPictureProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == picture_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The picture is drawn from the top left corner at the pane's zoom.
            const QPointF at = mouse->position() / page_->Pane()->Zoom();
            AskPixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
