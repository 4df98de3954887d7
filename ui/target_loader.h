// The target picture of a run, decoded off the window's thread and once per
// file: typing with the live picture on shows the target decoded before, as
// long as its file is the same (path, device, inode, size, modification time).
#pragma once
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <atomic>
#include <optional>
#include <string>

#include "run/target_picture.h"

class TTargetLoader : public QObject {
    Q_OBJECT

public:
    explicit TTargetLoader(QObject* parent = nullptr);
    ~TTargetLoader() override;

    // The target at `path` (empty: none) when its file is as it was decoded;
    // else a null image, and its decoding starts (Ready follows). A file that
    // cannot be read, or a picture too large, is a null image too, until the
    // file changes.
    QImage Get(const std::string& path);
    // The same, waiting for a decoding of `path` under way; the window's
    // events go on meanwhile.
    QImage Wait(const std::string& path);

    // How many decodings were started in this process (for the tests).
    static int DecodesStarted() { return decodes_; }

signals:
    // A target was decoded: Get now gives it.
    void Ready();

private:
    struct Decoded {
        velinto::TargetFile file;
        QImage image;
    };
    void Start(const velinto::TargetFile& file);
    void Finished();

    std::optional<velinto::TargetFile> loaded_;  // what `image_` is of
    QImage image_;
    std::optional<velinto::TargetFile> decoding_;  // under way
    std::optional<velinto::TargetFile> wanted_;    // asked for while another was under way
    QFutureWatcher<Decoded>* watcher_;
    static inline std::atomic<int> decodes_{0};
};
