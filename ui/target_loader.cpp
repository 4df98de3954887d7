#include "ui/target_loader.h"

#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "run/png_picture.h"
#include "ui/result_page.h"

using namespace velinto;

TTargetLoader::TTargetLoader(QObject* parent) : QObject(parent), watcher_(new QFutureWatcher<Decoded>(this)) {
    connect(watcher_, &QFutureWatcher<Decoded>::finished, this, &TTargetLoader::Finished);
}

TTargetLoader::~TTargetLoader() {
    // A decoding under way ends in the thread pool; its picture is dropped.
    watcher_->disconnect(this);
}

QImage TTargetLoader::Get(const std::string& path) {
    if (path.empty()) return {};
    const std::optional<TargetFile> file = TargetFileAt(path);
    if (!file) return {};  // gone: nothing to decode
    if (loaded_ == file) return image_;
    if (decoding_ == file) {
        wanted_.reset();
    } else if (decoding_) {
        wanted_ = file;  // started when the one under way ends
    } else {
        Start(*file);
    }
    return {};
}

QImage TTargetLoader::Wait(const std::string& path) {
    // A file written again while it was decoded is decoded again, a few times at most.
    for (int round = 0; round < 3; ++round) {
        const QImage image = Get(path);
        if (!image.isNull() || !decoding_) return image;
        QEventLoop loop;
        connect(this, &TTargetLoader::Ready, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Get(path);
}

void TTargetLoader::Start(const TargetFile& file) {
    decoding_ = file;
    ++decodes_;
    watcher_->setFuture(QtConcurrent::run([file]() -> Decoded {
        try {
            // Converted here to the form the target view compares and draws, so the window never copies it.
            QImage image = ImageOf(DecodePngFile(file.path));
            image.convertTo(QImage::Format_ARGB32);
            return {file, image};
        } catch (const std::exception&) {
            return {file, {}};  // a target that cannot be read leaves the picture alone
        }
    }));
}

void TTargetLoader::Finished() {
    Decoded decoded = watcher_->result();
    decoding_.reset();
    loaded_ = decoded.file;
    image_ = std::move(decoded.image);
    if (wanted_) {
        const TargetFile next = *wanted_;
        wanted_.reset();
        Start(next);
    }
    emit Ready();
}
