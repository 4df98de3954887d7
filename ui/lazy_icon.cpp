/*
 * Wraps a QIcon in an engine that reads the file only on the first call that draws or measures it.
 * Each such call goes through Loaded(), which builds the real icon once and keeps it.
 */
#include "ui/lazy_icon.h"

#include <QIconEngine>
#include <QPainter>

namespace velinto {
namespace {

class TLazyIconEngine : public QIconEngine {
public:
    explicit TLazyIconEngine(QString fileName) : fileName_(std::move(fileName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Passes `scale` on as the device pixel ratio, so high-density screens get a pixmap of the
        // right density.
        return Loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Loaded().availableSizes(mode, state);
    }
    // Asked as soon as the icon is set on an action: a picture compiled into
    // the program is taken to be there until it is read.
    bool isNull() override { return loaded_ && icon_.isNull(); }
    QString key() const override { return QStringLiteral("velinto-lazy"); }
    // The copy starts unread and reads the file again on its own first use; the icon already read
    // is not shared with it.
    QIconEngine* clone() const override { return new TLazyIconEngine(fileName_); }

private:
    // loaded_ is set even when reading fails, so a missing file is tried once only, and isNull
    // reports true from then on.
    const QIcon& Loaded() {
        if (!loaded_) {
            icon_ = QIcon(fileName_);
            loaded_ = true;
        }
        return icon_;
    }

    QString fileName_;
    QIcon icon_;
    bool loaded_ = false;
};

}  // namespace

QIcon LazyIcon(const QString& fileName) {
    return QIcon(new TLazyIconEngine(fileName));
}

}  // namespace velinto
