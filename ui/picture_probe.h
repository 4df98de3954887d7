// Under the picture on the Result page: which line of the script drew a
// clicked pixel, and a slider that replays the drawing call by call. Both
// run the picture's script again with the seed of the run that drew it.
#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "run/probe.h"
#include "run/run_files.h"

class QLabel;
class QSlider;
class TResultPage;

class TPictureProbe : public QWidget {
    Q_OBJECT

public:
    // `childStarted` is told the process id of each probe run's interpreter
    // while it runs, and 0 once it has ended.
    TPictureProbe(TResultPage* page, std::function<void(int)> childStarted, QWidget* parent = nullptr);

    // A run of the picture starts: its seed is chosen now and kept, with what
    // it runs, for the questions that follow. Returns the run's environment.
    std::vector<std::string> StartRun(const velinto::RunFiles& files, std::string scriptBytes,
                                      std::string documentPath);
    // The run's picture is shown: the calls it listed set the slider.
    void RunShown();
    // The picture is left: a question under way is stopped. Returns the line
    // the last answer named (0 when none), where the caret goes.
    int Leave();

    // A pixel of the picture: which call last painted it, said in the bar.
    void AskPixel(int x, int y);
    // The picture after the first `calls` calls; all of them show the run's own.
    void ShowStep(int calls);

    const QString& Answer() const;
    QSlider* Slider() const { return slider_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    velinto::ProbeResult Ask(const velinto::ProbeRequest& request);
    void Say(const QString& text, int line);

    TResultPage* page_;
    QWidget* picture_;  // the page's picture, clicked on
    std::function<void(int)> childStarted_;
    QLabel* bar_;
    QSlider* slider_;

    velinto::RunFiles files_;
    std::string scriptBytes_, documentPath_;
    uint32_t seed_ = 0;
    unsigned generation_ = 0;  // tells the shown picture's questions from a later run's
    bool shown_ = false;
    bool busy_ = false;    // a question's run is under way
    int wantedStep_ = -1;  // the slider moved while a step ran: the step to show next
    std::vector<velinto::DrawingCall> calls_;
    QImage full_;                    // the run's own picture, the last step
    std::map<int, QImage> stepped_;  // pictures of steps, each run of a step brings its neighbours
    QString answer_;
    int line_ = 0;
};
