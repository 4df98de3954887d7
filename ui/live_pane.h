// The live picture beside the editor: the newest good picture, the first
// error of the text as typed above it, wrapped (the picture then kept,
// faded, as older than the text), and what the script printed under it.
#pragma once
#include <QLabel>
#include <QWidget>

#include "run/run_output.h"

class TOutputPane;
class TPicturePane;
class TTargetView;

class TLivePane : public QWidget {
    Q_OBJECT

public:
    explicit TLivePane(QWidget* parent = nullptr);

    // A new picture of the text as it is: the note goes.
    void ShowPicture(const QImage& picture, const velinto::RunOutput& output);
    // The target the picture is meant to match: shown with the picture in
    // the picture's place; none (a null image) shows the picture alone.
    void ShowTarget(const QImage& target);
    // The text has an error at `line` (0: no line of the script), or a note
    // to give: the last good picture stays, marked as older.
    void ShowNote(const QString& text, int line = 0);
    // What an F9 run that failed drew until its error (none: a null image),
    // faded as older than the text, alone, and what it printed under it.
    void ShowFailedRun(const QImage& picture, const velinto::RunOutput& output);
    void Clear();

    TPicturePane* Picture() const { return picture_; }
    // Made with the first target, none before.
    TTargetView* TargetView() const { return targetView_; }
    bool PictureIsOlder() const { return older_; }
    QString Note() const { return note_->text(); }

signals:
    // The note's line was clicked.
    void LineChosen(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetOlder(bool older);

    TPicturePane* picture_;
    TTargetView* targetView_ = nullptr;
    QLabel* note_;
    TOutputPane* output_;
    int noteLine_ = 0;
    bool older_ = false;
};
