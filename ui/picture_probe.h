// Under the picture on the Result page: which line of the script drew a
// clicked pixel, and a slider that replays the drawing call by call. Both
// run the picture's script again with the seed of the run that drew it, shut
// in like a live run, so that what the script writes is written once, by
// Run; the answer is shown once that run has ended, the window going on.
#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/probe.h"
#include "run/run_files.h"

class QLabel;
class QSlider;
class TResultPage;
class TSandboxedQuestion;
namespace velinto {
class HeldFolder;
}

class TPictureProbe : public QWidget {
    Q_OBJECT

public:
    explicit TPictureProbe(TResultPage* page, QWidget* parent = nullptr);

    // A run of the picture starts: its seed is chosen now and kept, with what
    // it runs, for the questions that follow; `target` (the exercise's target
    // picture, empty for none) they never see. Returns the run's environment.
    std::vector<std::string> StartRun(const velinto::RunFiles& files, std::string scriptBytes, std::string target = {});
    // The run's picture is shown: the calls it listed set the slider.
    void RunShown();
    // The picture is left: a question under way is given up. Returns the line
    // the last answer named (0 when none), where the caret goes.
    int Leave();

    // A pixel of the picture: which call last painted it, said in the bar
    // once known. A newer question replaces it.
    void AskPixel(int x, int y);
    // The picture after the first `calls` calls; all of them show the run's
    // own. A step not drawn before is shown once its run has ended.
    void ShowStep(int calls);

    const QString& Answer() const;
    QSlider* Slider() const { return slider_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the question of the picture's script; `read` reads what its run
    // left, off the window's thread (TSandboxedQuestion::Read).
    void Ask(const velinto::ProbeRequest& request,
             std::function<std::function<void()>(const velinto::HeldFolder& folder)> read);
    void PixelAnswered(const std::optional<velinto::ProbeAnswer>& answer, bool drew, int step);
    // The pictures of the steps asked for, by step; without the last one, the run drew no picture.
    void StepsAnswered(int first, int last, const std::map<int, QImage>& pictures);
    void SayStep(int calls);
    void Say(const QString& text, int line);

    TResultPage* page_;
    QWidget* picture_;  // the page's picture, clicked on
    TSandboxedQuestion* question_;
    QLabel* bar_;
    QSlider* slider_;

    velinto::RunFiles files_;
    std::string scriptBytes_;
    std::string target_;
    uint32_t seed_ = 0;
    bool shown_ = false;
    int firstAsked_ = -1, lastAsked_ = -1;  // the steps whose run is under way, if any
    int wantedStep_ = -1;                   // the step to show once they come
    std::vector<velinto::DrawingCall> calls_;
    QImage full_;                    // the run's own picture, the last step
    std::map<int, QImage> stepped_;  // pictures of steps, each run of a step brings its neighbours
    QString answer_;
    int line_ = 0;
};
