// While the live picture is on, the shapes drawn by the caret's line are
// outlined over the picture. Which shapes those are, the text of the shown
// picture tells when it runs again with that picture's seed, shut in like a
// live run and in a folder of its own. Nothing waits for that run: a newer
// caret line, a changed text or a new picture kills it where it stands. Its
// answer is read off the window's thread (ReadAside).
#pragma once
#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "run/live_run.h"

class QsciScintilla;
class QSocketNotifier;
class QTimer;
class TPicturePane;
class TRunReaper;

class TLineOutlines : public QObject {
    Q_OBJECT

public:
    // Killed runs go to `reaper`, which outlives the outlines.
    TLineOutlines(QsciScintilla* editor, TPicturePane* picture, TRunReaper* reaper, QObject* parent = nullptr);
    ~TLineOutlines() override;  // kills what still runs, never waiting for it

    // The picture shown was drawn by `script`: the caret's line is asked about.
    void Shown(const velinto::RunRequest& script);
    // The picture shown is older than the text, or gone: no outlines, and
    // none asked for, until the next picture.
    void Clear();

    // The line outlined, or to be asked about; 0 for none.
    int Line() const { return line_; }
    // Whether the caret's line is still to be asked about, or its answer awaited.
    bool Pending() const;

private:
    void CaretMoved(int line);
    void Ask();
    void Answered();
    void Read(unsigned number, int line, const std::optional<velinto::ProbeAnswer>& answer);
    void Outline(const std::vector<velinto::LineShape>& shapes);
    void StopAsking();

    QsciScintilla* editor_;
    TPicturePane* picture_;
    std::optional<velinto::RunRequest> shown_;
    int line_ = 0;
    // What the lines asked about told for the picture shown, by line.
    std::map<int, std::vector<velinto::LineShape>> told_;
    QTimer* rest_;  // the caret rests a moment on a line before it is asked about
    std::unique_ptr<velinto::LiveRun> run_;
    QSocketNotifier* ended_ = nullptr;
    QTimer* tooLong_;
    unsigned number_ = 0;
    unsigned asked_ = 0;  // the run whose answer is being read and still wanted, 0 for none
    std::vector<std::unique_ptr<velinto::LiveRun>> reading_;  // ended, kept until their answer is read
    TRunReaper* reaper_;                                      // looks after killed runs until nothing of them is left
};
