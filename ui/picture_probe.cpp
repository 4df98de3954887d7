#include "ui/picture_probe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "app/held_folder.h"
#include "run/live_run.h"
#include "run/run_files.h"
#include "ui/picture_pane.h"
#include "ui/result_page.h"
#include "ui/sandboxed_question.h"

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

// The pictures a run of the steps from `first` to `last` left, by step;
// without the last one when it drew no picture (then none).
std::map<int, QImage> ReadSteps(const HeldFolder& folder, int first, int last) {
    TakeProbeAnswer(folder);
    std::map<int, QImage> pictures;
    try {
        pictures[last] = ImageOf(DecodePngFile(folder.File(kPictureName)));
    } catch (const std::exception&) {
        return {};
    }
    for (int step = first; step < last; ++step) {
        try {
            pictures[step] = ImageOf(DecodePngFile(folder.File("step-" + std::to_string(step) + ".png")));
        } catch (const std::exception&) {
        }
    }
    return pictures;
}

}  // namespace

TPictureProbe::TPictureProbe(TResultPage* page, QWidget* parent) : QWidget(parent), page_(page) {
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
    question_ = new TSandboxedQuestion(0, nullptr, this);  // as long as the picture is shown, as Run may take
    picture_ = page_->PictureWidget();
    picture_->installEventFilter(this);
}

std::vector<std::string> TPictureProbe::StartRun(const RunFiles& files, std::string scriptBytes, std::string target) {
    question_->Cancel();
    shown_ = false;
    files_ = files;
    scriptBytes_ = std::move(scriptBytes);
    target_ = std::move(target);
    seed_ = NewRunSeed();
    calls_.clear();
    stepped_.clear();
    firstAsked_ = lastAsked_ = wantedStep_ = -1;
    line_ = 0;
    const ProbeRequest listCalls = ProbeRequest::Calls();
    return RunEnvironment(seed_, &listCalls);
}

void TPictureProbe::RunShown() {
    const std::optional<ProbeAnswer> answer = TakeProbeAnswer(files_);
    calls_ = answer ? answer->callList : std::vector<DrawingCall>();
    full_ = page_->CurrentPicture();
    shown_ = true;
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
    question_->Cancel();
    firstAsked_ = lastAsked_ = wantedStep_ = -1;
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

void TPictureProbe::Ask(const ProbeRequest& request, std::function<std::function<void()>(const HeldFolder&)> read) {
    RunRequest script;
    script.bytes = scriptBytes_;
    script.workDir = files_.runDir == files_.tmpDir ? std::string() : files_.runDir;  // files beside the script
    AppPaths paths;
    paths.FTmpDir = files_.tmpDir;
    script.runsFolder = LiveRunsFolder(paths) + "picture/";  // apart from the live picture's runs
    script.phpDir = files_.phpDir;
    script.seed = seed_;  // the same random numbers as the picture
    script.question = request;
    HideTarget(script, target_);
    firstAsked_ = lastAsked_ = -1;
    if (!question_->Ask(script, std::move(read)))
        Say(tr("The question could not run: the script could not be started shut in"), 0);
}

void TPictureProbe::AskPixel(int x, int y) {
    if (!shown_ || x < 0 || y < 0 || x >= page_->CurrentPicture().width() || y >= page_->CurrentPicture().height())
        return;
    if (wantedStep_ >= 0 && question_->Busy()) return;  // the slider's step is not shown yet: no question of it
    const int step = slider_->value() < slider_->maximum() ? slider_->value() : -1;
    Ask(ProbeRequest::Pixel(x, y, step), [this, step](const HeldFolder& folder) -> std::function<void()> {
        return [this, step, answer = TakeProbeAnswer(folder), drew = folder.Exists(kPictureName)] {
            PixelAnswered(answer, drew, step);
        };
    });
}

void TPictureProbe::PixelAnswered(const std::optional<ProbeAnswer>& answer, bool drew, int step) {
    // The script's warnings do not count here (it may not write beside
    // itself): the runtime's answer and the picture it finished do.
    if (!answer || !drew) {
        Say(tr("The script drew differently when it ran again"), 0);
        return;
    }
    std::optional<DrawingCall> painter = answer->painter;
    if (painter && step >= 0)  // a cut run counts only the passes before the cut
        painter->passes = static_cast<int>(std::count_if(
            calls_.begin(), calls_.end(), [&](const DrawingCall& call) { return call.line == painter->line; }));
    Say(QString::fromStdString(DescribePainter(painter)), painter ? painter->line : 0);
}

void TPictureProbe::ShowStep(int calls) {
    if (!shown_) return;
    const int count = static_cast<int>(calls_.size());
    if (calls >= count) {
        question_->Cancel();  // a step on its way is wanted no more
        firstAsked_ = lastAsked_ = wantedStep_ = -1;
        page_->ShowPicture(full_);
    } else if (const auto kept = stepped_.find(calls); kept != stepped_.end()) {
        question_->Cancel();
        firstAsked_ = lastAsked_ = wantedStep_ = -1;
        page_->ShowPicture(kept->second);
    } else {
        wantedStep_ = calls;
        if (question_->Busy() && calls >= firstAsked_ && calls <= lastAsked_) return;  // on its way
        const qsizetype bytes = std::max<qsizetype>(1, full_.sizeInBytes());
        const int span = static_cast<int>(std::clamp<qsizetype>(kStepBytes / bytes, 1, kStepSpan));
        const int first = std::max(0, calls - span / 2), last = std::min(count, first + span);
        Ask(ProbeRequest::Steps(first, last), [this, first, last](const HeldFolder& folder) -> std::function<void()> {
            auto pictures = std::make_shared<std::map<int, QImage>>(ReadSteps(folder, first, last));
            return [this, first, last, pictures] { StepsAnswered(first, last, *pictures); };
        });
        firstAsked_ = first;
        lastAsked_ = last;
        return;
    }
    SayStep(calls);
}

void TPictureProbe::StepsAnswered(int first, int last, const std::map<int, QImage>& pictures) {
    firstAsked_ = lastAsked_ = -1;
    const int wanted = std::exchange(wantedStep_, -1);
    const auto lastPicture = pictures.find(last);
    if (lastPicture == pictures.end()) {
        Say(tr("The script drew differently when it ran again"), 0);
        return;
    }
    const qsizetype bytes = std::max<qsizetype>(1, full_.sizeInBytes());
    if (static_cast<qsizetype>(stepped_.size() + (last - first) + 1) * bytes > kKeptBytes) stepped_.clear();
    for (int step = first; step < last; ++step) {
        const auto picture = pictures.find(step);
        // Not reached: the script ended before, with the whole picture.
        stepped_[step] = picture != pictures.end() ? picture->second : full_;
    }
    stepped_[last] = lastPicture->second;
    if (wanted >= 0) ShowStep(wanted);
}

void TPictureProbe::SayStep(int calls) {
    const int count = static_cast<int>(calls_.size());
    if (calls == 0) {
        Say(tr("step 0 of %1: nothing drawn yet").arg(count), 0);
        return;
    }
    const DrawingCall call = WithPasses(calls_, static_cast<size_t>(std::min(calls, count) - 1));
    Say(tr("step %1 of %2: %3").arg(calls).arg(count).arg(QString::fromStdString(DescribePainter(call))), call.line);
}

bool TPictureProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == picture_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint pixel = PicturePixelAt(mouse->position(), page_->Pane()->Zoom());
            AskPixel(pixel.x(), pixel.y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
