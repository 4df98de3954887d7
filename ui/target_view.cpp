#include "ui/target_view.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

using velinto::PixelMatch;

namespace {

constexpr int kGap = 12;  // between the two pictures side by side
const QColor kDifferent(230, 0, 160);

// The image as the comparison takes it; with `pixels` false only its size
// (pictures of different sizes are not compared pixel by pixel, and a large
// target is not copied for nothing on every new picture).
velinto::DecodedPicture Decoded(const QImage& image, bool pixels) {
    velinto::DecodedPicture picture;
    picture.width = static_cast<uint32_t>(image.width());
    picture.height = static_cast<uint32_t>(image.height());
    if (!pixels) return picture;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    picture.rgba.resize(size_t{picture.width} * picture.height * 4);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(picture.rgba.data() + size_t(y) * picture.width * 4, rgba.constScanLine(y), picture.width * 4);
    return picture;
}

// A colour faded most of the way to white.
QRgb Pale(QRgb c) {
    return qRgb(255 - (255 - qRed(c)) / 4, 255 - (255 - qGreen(c)) / 4, 255 - (255 - qBlue(c)) / 4);
}

// Draws the view's image as it is, only where it is exposed: a view of a
// large target is neither copied into a pixmap nor drawn whole on every
// new picture.
class TImageLabel : public QLabel {
public:
    explicit TImageLabel(const QImage* image) : image_(image) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect exposed = event->rect() & image_->rect();
        if (!exposed.isEmpty()) painter.drawImage(exposed.topLeft(), *image_, exposed);
    }

private:
    const QImage* image_;
};

}  // namespace

TTargetView::TTargetView(Keys keys, QWidget* parent) : QWidget(parent) {
    setObjectName("TargetView");
    scoreLine_ = new QLabel;
    scoreLine_->setObjectName("TargetScore");
    QFont bold = scoreLine_->font();
    bold.setBold(true);
    scoreLine_->setFont(bold);

    buttons_ = new QButtonGroup(this);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addWidget(scoreLine_);
    bar->addStretch();
    const QString captions[] = {tr("Side by side"), tr("Overlay"), tr("Difference")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i]);
        button->setObjectName(QStringLiteral("TargetView%1").arg(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        buttons_->addButton(button, i);
        bar->addWidget(button);
    }
    buttons_->button(0)->setChecked(true);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { SetView(static_cast<View>(id)); });
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("TargetSlider");
    slider_->setRange(0, 100);
    slider_->setValue(50);
    slider_->setFixedWidth(120);
    slider_->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this] { Draw(); });

    area_ = new QScrollArea;
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(false);
    area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_ = new TImageLabel(&shown_);
    image_->setObjectName("TargetImage");
    image_->installEventFilter(this);
    area_->setWidget(image_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(area_);

    if (keys == Keys::ClickOnly) return;
    // Only while the view is on screen, so the letter types into the editor as ever.
    auto* next = new QAction(this);
    next->setObjectName("TargetNextView");
    next->setShortcut(Qt::Key_V);
    next->setShortcutContext(Qt::WindowShortcut);
    connect(next, &QAction::triggered, this, &TTargetView::NextView);
    addAction(next);
}

void TTargetView::Show(const QImage& picture, const QImage& target) {
    picture_ = picture.convertToFormat(QImage::Format_ARGB32);
    target_ = target.convertToFormat(QImage::Format_ARGB32);
    const bool sameSize = picture_.size() == target_.size();
    score_ = velinto::ScorePicture(Decoded(picture_, sameSize), Decoded(target_, sameSize), &matches_);
    scoreLine_->setText(QString::fromStdString(score_.Sentence()));
    Draw();
}

QWidget* TTargetView::PictureWidget() const {
    return image_;
}

void TTargetView::SetView(View view) {
    view_ = view;
    buttons_->button(static_cast<int>(view))->setChecked(true);
    Draw();
}

void TTargetView::NextView() {
    SetView(static_cast<View>((static_cast<int>(view_) + 1) % 3));
}

bool TTargetView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        NextView();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTargetView::Draw() {
    slider_->setVisible(view_ == View::Overlay);
    // Side by side with the same target as before, a picture of the same
    // size is drawn over the last one alone.
    const bool samePlaces = view_ == View::SideBySide && drawn_ == view_ && drawnTarget_ == target_.cacheKey() &&
                            drawnPictureSize_ == picture_.size();
    drawn_ = view_;
    drawnTarget_ = target_.cacheKey();
    drawnPictureSize_ = picture_.size();
    if (samePlaces) {
        QPainter painter(&shown_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture_);
        painter.end();
        image_->update(picture_.rect());
        return;
    }
    switch (view_) {
        case View::SideBySide:
            shown_ = SideBySide();
            break;
        case View::Overlay:
            shown_ = Overlay();
            break;
        case View::Difference:
            shown_ = Difference();
            break;
    }
    image_->resize(shown_.size());
    image_->update();
}

QImage TTargetView::SideBySide() const {
    QImage both(picture_.width() + kGap + target_.width(), std::max(picture_.height(), target_.height()),
                QImage::Format_ARGB32);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawImage(0, 0, picture_);
    painter.drawImage(picture_.width() + kGap, 0, target_);
    return both;
}

// The target over the picture, as see-through as the slider says: at the
// left end only the picture shows, at the right end only the target.
QImage TTargetView::Overlay() const {
    QImage over(std::max(picture_.width(), target_.width()), std::max(picture_.height(), target_.height()),
                QImage::Format_ARGB32);
    over.fill(Qt::white);
    QPainter painter(&over);
    painter.drawImage(0, 0, picture_);
    painter.setOpacity(slider_->value() / 100.0);
    painter.drawImage(0, 0, target_);
    return over;
}

// Matching pixels pale, differing ones strongly marked; a picture of another
// size differs everywhere.
QImage TTargetView::Difference() const {
    if (!score_.sameSize) {
        QImage all(std::max(picture_.width(), target_.width()), std::max(picture_.height(), target_.height()),
                   QImage::Format_ARGB32);
        all.fill(kDifferent);
        return all;
    }
    QImage difference(picture_.size(), QImage::Format_ARGB32);
    const int width = picture_.width();
    for (int y = 0; y < picture_.height(); ++y) {
        const auto* mine = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(difference.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const PixelMatch match = matches_[size_t(y) * width + x];
            out[x] = match == PixelMatch::Different ? kDifferent.rgb() : Pale(mine[x] | 0xFF000000u);
        }
    }
    return difference;
}
