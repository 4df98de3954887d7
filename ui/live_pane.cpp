/*
 * Builds a column of note label over picture over output pane, and later inserts a target view in
 * the picture's place when a target first arrives. ShowPicture shows a fresh result and hides the
 * note. ShowNote and ShowFailedRun keep or set a picture but mark it older. The older_ flag, set
 * only through SetOlder, fades both the picture and the target view together. A left click on a
 * note that names a line is turned into LineChosen.
 */
#include "ui/live_pane.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/output_pane.h"
#include "ui/picture_pane.h"
#include "ui/target_view.h"

TLivePane::TLivePane(QWidget* parent) : QWidget(parent) {
    setObjectName("LivePane");
    picture_ = new TPicturePane(TPicturePane::Keys::InPane, this);
    picture_->setObjectName("LivePicture");
    picture_->View()->setObjectName("ImgLive");
    note_ = new QLabel(this);
    note_->setObjectName("LiveNote");
    note_->setTextFormat(Qt::PlainText);
    // Above the picture, where the eye goes first, on as many lines as it needs.
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #b00000; padding: 2px 4px;"));
    // Width Ignored with height-for-width lets a long note wrap to the pane's width and grow in
    // height, instead of widening the pane.
    QSizePolicy wraps(QSizePolicy::Ignored, QSizePolicy::Minimum);
    wraps.setHeightForWidth(true);
    note_->setSizePolicy(wraps);
    // Routes the note's mouse events through eventFilter below, which turns a click into
    // LineChosen.
    note_->installEventFilter(this);
    note_->hide();
    output_ = new TOutputPane(this);
    output_->setObjectName("LiveOutput");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(note_);
    layout->addWidget(picture_, 1);
    layout->addWidget(output_);
}

void TLivePane::ShowPicture(const QImage& picture, const velinto::RunOutput& output) {
    picture_->ShowPicture(picture);
    SetOlder(false);
    note_->clear();
    note_->hide();
    noteLine_ = 0;
    output_->ShowOutput(output);
}

void TLivePane::ShowTarget(const QImage& target) {
    if (!target.isNull() && !targetView_) {
        targetView_ = new TTargetView(TTargetView::Keys::ClickOnly, this);
        auto* column = static_cast<QVBoxLayout*>(layout());
        // Inserted at the picture's index with the same stretch, so it takes the picture's place
        // between note and output.
        column->insertWidget(column->indexOf(picture_), targetView_, 1);
        auto* fade = new QGraphicsOpacityEffect(targetView_);
        fade->setOpacity(TPictureView::kFadedOpacity);
        // Starts in the current faded state, because SetOlder touches the effect only on a view
        // that already exists.
        fade->setEnabled(older_);
        targetView_->setGraphicsEffect(fade);
    }
    if (!targetView_) return;
    // A target shows in the view next to the current picture, and the plain picture pane is
    // hidden. A null target hides the view, which stays made, and shows the picture pane again.
    if (!target.isNull()) targetView_->Show(picture_->Picture(), target);
    targetView_->setVisible(!target.isNull());
    picture_->setVisible(target.isNull());
}

void TLivePane::ShowNote(const QString& text, int line) {
    SetOlder(true);
    noteLine_ = line;
    note_->setText(text);
    // The pointing hand appears only when eventFilter would act on a click, that is when the note
    // has a line.
    note_->setCursor(line > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    note_->show();
}

void TLivePane::ShowFailedRun(const QImage& picture, const velinto::RunOutput& output) {
    // Drops any target first, so the failed run's picture stands alone.
    ShowTarget(QImage());
    if (picture.isNull())
        picture_->Clear();
    else
        picture_->ShowPicture(picture);
    SetOlder(true);
    note_->clear();
    note_->hide();
    noteLine_ = 0;
    output_->ShowOutput(output);
}

// The picture, with the target beside it when there is one, is faded while it
// is older than the text.
void TLivePane::SetOlder(bool older) {
    older_ = older;
    picture_->View()->SetFaded(older);
    if (targetView_) targetView_->graphicsEffect()->setEnabled(older);
}

void TLivePane::Clear() {
    ShowTarget(QImage());
    picture_->Clear();
    note_->clear();
    note_->hide();
    noteLine_ = 0;
    SetOlder(false);
    output_->ShowOutput({});
}

bool TLivePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == note_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && noteLine_ > 0) {
        emit LineChosen(noteLine_);
        // Consumes the release so the label does nothing further with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
