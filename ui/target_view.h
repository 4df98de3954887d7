// A picture beside the target picture it is meant to match: three views
// (side by side, one over the other with a slider, the differences) and the
// score.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "run/picture_score.h"

class QButtonGroup;
class QLabel;
class QScrollArea;
class QSlider;

class TTargetView : public QWidget {
    Q_OBJECT

public:
    enum class View { SideBySide, Overlay, Difference };
    // The V key switches the view wherever the focus is in the window; beside
    // the editor, the letter is the editor's and a click switches it.
    enum class Keys { WholeWindow, ClickOnly };

    explicit TTargetView(Keys keys = Keys::WholeWindow, QWidget* parent = nullptr);

    // Compares the picture with the target and shows the view chosen last.
    void Show(const QImage& picture, const QImage& target);

    View view() const { return view_; }
    void SetView(View view);
    // The next view, in turn (the V key and a click on the picture).
    void NextView();
    const velinto::PictureScore& score() const { return score_; }
    // What the view shows now, as drawn.
    QImage Shown() const { return shown_; }
    // The widget that draws it, for a context menu on it.
    QWidget* PictureWidget() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw();
    QImage SideBySide() const;
    QImage Overlay() const;
    QImage Difference() const;

    QLabel* scoreLine_;
    QButtonGroup* buttons_;
    QSlider* slider_;
    QScrollArea* area_;
    QLabel* image_;
    View view_ = View::SideBySide;
    QImage picture_, target_, shown_;
    // What `shown_` was drawn of last: the view, the target and the picture's size.
    std::optional<View> drawn_;
    qint64 drawnTarget_ = 0;
    QSize drawnPictureSize_;
    velinto::PictureScore score_;
    std::vector<velinto::PixelMatch> matches_;
};
