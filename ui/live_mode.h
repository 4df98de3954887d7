// The live picture: the editor and the picture side by side, the picture
// redrawn as the text changes. Off, the editor page is as it always was.
#pragma once
#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>

#include "run/live_run.h"

class QsciScintilla;
class QSplitter;
class TLineOutlines;
class TLivePane;
class TNumberDrag;
class TLiveProbe;
class TLiveRunner;
class TRunReaper;
class TScriptMarks;

class TLiveMode : public QObject {
    Q_OBJECT

public:
    // `script` gives the editor's text as it would run, and where; `target`
    // the picture the script is meant to draw, if it has one (else a null image).
    TLiveMode(QsciScintilla* editor, TScriptMarks* marks, std::function<velinto::RunRequest()> script,
              std::function<QImage()> target, QObject* parent = nullptr);
    ~TLiveMode() override;

    // On: the picture beside the editor (the editor keeps the focus), and a
    // run of the text at once. Off: the editor alone, no run going.
    void SetOn(bool on);
    bool On() const { return on_; }
    // An F9 run failed: what it drew until its error, faded, and what it
    // printed stand in the live picture's place (in its pane when it is on)
    // until the text changes or HideFailedRun (Run, New, Open).
    void ShowFailedRun(const QImage& picture, const velinto::RunOutput& output);
    void HideFailedRun();
    // The parts of the picture are made when it is first shown (or asked for).
    void MakeParts();
    TLivePane* Pane();
    TLiveProbe* Probe();
    // The target became ready: shown with the picture shown now.
    void TargetReady();

private:
    void TextChanged();
    // The pane beside the editor, or the editor alone.
    void Place(bool beside);
    void Outcome(velinto::RunOutcome& outcome);
    void Note(const std::string& note);
    void GoToLine(int line);

    QsciScintilla* editor_;
    TScriptMarks* marks_;
    std::function<velinto::RunRequest()> script_;
    std::function<QImage()> target_;
    TRunReaper* reaper_;  // of the runs of the picture, its clicks and outlines; goes after them
    TNumberDrag* numbers_;
    TLiveRunner* runner_ = nullptr;
    TLivePane* pane_ = nullptr;
    TLiveProbe* probe_ = nullptr;
    TLineOutlines* outlines_ = nullptr;
    QSplitter* splitter_ = nullptr;
    bool on_ = false;
    bool placed_ = false;     // the pane is beside the editor
    bool failedRun_ = false;  // and shows a failed run's picture and output
    bool startPending_ = false;
    uint32_t seed_ = 0;  // the same for every text while on, so a changed number moves only what it draws
};
