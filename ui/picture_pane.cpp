/*
 * Shows a picture in a scroll area at a zoom. TPictureView paints it, and TPicturePane owns the
 * scroll area, the bar with pixel info and zoom text, the Fit button and the zoom keys. Every zoom
 * change goes through ApplyZoom, which sets the view's zoom and scrolls so the anchored point
 * stays put. While fitting_ is set, new pictures and resizes refit. The view paints from a
 * smoothly scaled pixmap cached at SetZoom, from the plain pixmap at zoom 1, or as sharp pixels
 * with an optional grid, then paints the shape overlay on top.
 */
#include "ui/picture_pane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "run/picture_zoom.h"

using namespace velinto;

namespace {

constexpr int kBarHeight = 18;
const QColor kGridColour(128, 128, 128, 110);

}  // namespace

// Floor rather than truncation sends points left of or above the view off the picture instead of
// onto pixel 0: x = -0.5 at zoom 2 gives -0.25, hence -1. At zoom 4, x = 13 gives 3.25, hence
// pixel 3.
QPoint PicturePixelAt(const QPointF& position, double zoom) {
    const QPointF at = position / zoom;
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

TPictureView::TPictureView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse tracking delivers mouseMoveEvent without a button held, so the bar follows the
    // pointer.
    setMouseTracking(true);
}

void TPictureView::SetPicture(const QImage& picture) {
    picture_ = picture;
    shown_ = QPixmap::fromImage(picture);
    // Drops the old scaled pixmap; SetZoom then rebuilds it for the new picture at the current
    // zoom and resizes the view.
    scaled_ = QPixmap();
    setPixmap(shown_);
    SetZoom(zoom_);
}

void TPictureView::SetZoom(double zoom) {
    zoom_ = zoom;
    scaled_ = QPixmap();
    // scaled_ is built only when the zoom or the picture changes, so painting just copies from it.
    // PaintPicture prefers it whenever it exists.
    if (SmoothPictureScaling(zoom_) && !shown_.isNull())
        scaled_ = shown_.scaled(sizeHint(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The scroll area does not resize its widget, so the view takes its zoomed size itself.
    resize(sizeHint());
    update();
}

void TPictureView::SetFaded(bool faded) {
    if (faded_ == faded) return;
    faded_ = faded;
    update();
}

QSize TPictureView::sizeHint() const {
    if (picture_.isNull()) return {0, 0};
    // Each side is rounded and kept at least 1: a picture 3 pixels wide at zoom 0.1 gives 0.3,
    // which rounds to 0, and the side is kept at 1.
    return {std::max(1, static_cast<int>(std::lround(picture_.width() * zoom_))),
            std::max(1, static_cast<int>(std::lround(picture_.height() * zoom_)))};
}

void TPictureView::SetOutlines(const std::vector<LineShape>& shapes) {
    overlay_.SetShapes(shapes);
    update();
}

void TPictureView::ClearOutlines() {
    if (overlay_.Empty()) return;
    overlay_.Clear();
    update();
}

std::vector<PassLabel> TPictureView::PassLabels() {
    return overlay_.Labels(zoom_, picture_.size(), font());
}

void TPictureView::paintEvent(QPaintEvent* event) {
    if (shown_.isNull()) return;
    QPainter painter(this);
    // The overlay is painted outside PaintPicture's save and restore, so outlines keep full
    // opacity on a faded picture.
    PaintPicture(painter, event->rect());
    overlay_.Paint(painter, zoom_, picture_.size());
}

void TPictureView::PaintPicture(QPainter& painter, const QRect& exposed) {
    painter.save();
    if (faded_) painter.setOpacity(kFadedOpacity);
    if (!scaled_.isNull()) {
        // Source and target rectangles are the same because scaled_ is already at the view's size.
        painter.drawPixmap(exposed, scaled_, exposed);
    } else if (zoom_ == 1.0) {
        painter.drawPixmap(exposed, shown_, exposed);
    } else {
        PaintSharpPixels(painter, exposed);
    }
    painter.restore();
}

void TPictureView::PaintSharpPixels(QPainter& painter, const QRect& exposed) {
    // Sharp pixels: the exposed part, widened to whole pixels of the picture.
    const int left = static_cast<int>(std::floor(exposed.left() / zoom_));
    const int top = static_cast<int>(std::floor(exposed.top() / zoom_));
    // right() is inclusive, hence the +1. ceil takes in a partly exposed last pixel, and min keeps
    // the range inside the pixmap. At zoom 4, exposed x 10..17 gives left 2 and right ceil(4.5) =
    // 5, so pixels 2 to 4.
    const int right = std::min(shown_.width(), static_cast<int>(std::ceil((exposed.right() + 1) / zoom_)));
    const int bottom = std::min(shown_.height(), static_cast<int>(std::ceil((exposed.bottom() + 1) / zoom_)));
    const QRectF source(left, top, right - left, bottom - top);
    const QRectF target(left * zoom_, top * zoom_, source.width() * zoom_, source.height() * zoom_);
    // Without smoothing, each source pixel becomes a solid square of zoom by zoom view pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(target, shown_, source);
    if (!PixelGridShown(zoom_)) return;
    // A cosmetic pen of width 0 stays one device pixel wide at any zoom.
    painter.setPen(QPen(kGridColour, 0));
    // The loops include both right and bottom, so the far edges of the drawn block get lines too.
    for (int x = left; x <= right; ++x)
        painter.drawLine(QPointF(x * zoom_, target.top()), QPointF(x * zoom_, target.bottom()));
    for (int y = top; y <= bottom; ++y)
        painter.drawLine(QPointF(target.left(), y * zoom_), QPointF(target.right(), y * zoom_));
}

void TPictureView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = PicturePixelAt(event->position(), zoom_);
    const int x = pixel.x(), y = pixel.y();
    // valid rejects coordinates off the picture, including negative ones. The mask drops the alpha
    // byte of the QRgb, keeping red, green and blue.
    if (picture_.valid(x, y))
        emit PixelHovered(QString::fromStdString(PixelInfoText(x, y, picture_.pixel(x, y) & 0xffffffu)));
    else
        emit PixelHovered({});
    QLabel::mouseMoveEvent(event);
}

void TPictureView::leaveEvent(QEvent* event) {
    // Clears the bar when the pointer leaves, since no further move event would clear it.
    emit PixelHovered({});
    QLabel::leaveEvent(event);
}

TPicturePane::TPicturePane(Keys keys, QWidget* parent) : QWidget(parent) {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The view keeps the size it sets in SetZoom, and the scroll bars cover whatever does not fit.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_ = new TPictureView;
    scroll_->setWidget(view_);
    // The viewport's filter catches Ctrl+wheel for zooming before the scroll area scrolls.
    scroll_->viewport()->installEventFilter(this);

    auto* bar = new QWidget(this);
    bar->setObjectName("PictureBar");
    bar->setFixedHeight(kBarHeight);
    pixelInfo_ = new QLabel(bar);
    pixelInfo_->setObjectName("PixelInfo");
    zoomText_ = new QLabel(QString::fromStdString(PictureZoomText(1.0)), bar);
    zoomText_->setObjectName("PictureZoom");
    fit_ = new QToolButton(bar);
    fit_->setObjectName("PictureFit");
    fit_->setText(tr("Fit"));
    fit_->setAutoRaise(true);
    fit_->setFocusPolicy(Qt::NoFocus);  // the keys keep going where they went
    connect(fit_, &QToolButton::clicked, this, &TPicturePane::Fit);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 2, 0);
    barLayout->addWidget(pixelInfo_, 1);
    barLayout->addWidget(zoomText_);
    barLayout->addWidget(fit_);
    connect(view_, &TPictureView::PixelHovered, pixelInfo_, &QLabel::setText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(bar);

    // WholeWindow keys act anywhere in the window. InPane keys act only while the focus is in the
    // pane, so the view must take the focus when clicked.
    const Qt::ShortcutContext context = keys == Keys::WholeWindow ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut;
    if (keys == Keys::InPane) view_->setFocusPolicy(Qt::ClickFocus);
    auto addKeys = [&](std::initializer_list<QKeySequence> sequences, auto slot) {
        for (const QKeySequence& sequence : sequences) {
            auto* shortcut = new QShortcut(sequence, this, slot, context);
            // Auto-repeat lets a held key keep zooming step by step.
            shortcut->setAutoRepeat(true);
        }
    };
    const Qt::KeyboardModifiers keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // Ctrl with = or +, with and without Shift, plus the keypad, so zooming in works whichever of
    // these keys a layout needs Shift for.
    addKeys({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
             QKeySequence(QKeyCombination(keypad, Qt::Key_Plus))},
            [this] { ZoomBy(1); });
    addKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(QKeyCombination(keypad, Qt::Key_Minus))},
            [this] { ZoomBy(-1); });
    if (keys == Keys::WholeWindow) {
        addKeys({QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(QKeyCombination(keypad, Qt::Key_0))},
                [this] { ZoomTo(1.0); });
    } else {
        // Ctrl+0 is also the window's Normal Size for the editor: while the
        // picture has the focus, the picture takes it (see eventFilter).
        view_->installEventFilter(this);
    }
}

void TPicturePane::ShowPicture(const QImage& picture) {
    view_->SetPicture(picture);
    // A new picture keeps the zoom, and is refitted to its own size only while fitting.
    if (fitting_) Refit();
}

void TPicturePane::Clear() {
    view_->SetPicture(QImage());
    // Outlines go with the picture, but the zoom and fitting stay as they were.
    view_->ClearOutlines();
    pixelInfo_->clear();
}

void TPicturePane::ZoomTo(double zoom, QPoint anchor) {
    fitting_ = false;
    // An explicit zoom ends fitting and is kept between kLeastPictureZoom and kMostPictureZoom.
    ApplyZoom(std::clamp(zoom, kLeastPictureZoom, kMostPictureZoom), anchor);
}

void TPicturePane::ZoomBy(int steps, QPoint anchor) {
    ZoomTo(SteppedPictureZoom(Zoom(), steps), anchor);
}

void TPicturePane::ResetZoom() {
    ZoomTo(1.0);
    // The scroll bars are reset after zooming, because ApplyZoom has just set them to keep the
    // viewport's top left point in place.
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void TPicturePane::Fit() {
    fitting_ = true;
    Refit();
}

void TPicturePane::Refit() {
    // maximumViewportSize is the room without scroll bars, so a fitted picture needs none.
    const QSize room = scroll_->maximumViewportSize();
    // Refit calls ApplyZoom directly, so fitting_ stays set and no clamp is applied.
    ApplyZoom(FittedPictureZoom(Picture().width(), Picture().height(), room.width(), room.height()), {});
}

void TPicturePane::ApplyZoom(double zoom, QPoint anchor) {
    QScrollBar* h = scroll_->horizontalScrollBar();
    QScrollBar* v = scroll_->verticalScrollBar();
    // The picture's point under the anchor stays under it.
    const double old = Zoom();
    // The point is in picture pixels. With the bar at 100, anchor x 50 and old zoom 2, point x is
    // 75; at zoom 3 the bar goes to 75 * 3 - 50 = 175, so that pixel stays under the anchor.
    const QPointF point((h->value() + anchor.x()) / old, (v->value() + anchor.y()) / old);
    view_->SetZoom(zoom);
    zoomText_->setText(QString::fromStdString(PictureZoomText(zoom)));
    h->setValue(static_cast<int>(std::lround(point.x() * zoom - anchor.x())));
    v->setValue(static_cast<int>(std::lround(point.y() * zoom - anchor.y())));
}

bool TPicturePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting ShortcutOverride stops the window's own Ctrl+0 shortcut, and the zoom happens
        // only on the KeyPress that follows. Ignoring the keypad flag lets either 0 key count, but
        // Ctrl+Shift+0 does not.
        if (key->key() == Qt::Key_0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress) ZoomTo(1.0);
            return true;
        }
    }
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // angleDelta is in eighths of a degree, 120 for a usual wheel notch. A smaller delta
            // gives 0 steps and no zoom, yet the event is still consumed so the picture does not
            // scroll.
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0) ZoomBy(steps, wheel->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPicturePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Refits after the base handler, so that the viewport size is current.
    if (fitting_) Refit();
}
