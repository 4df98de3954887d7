#pragma once
// Shared pieces of the window benchmarks: a private installation, waiting for
// a window to be on screen, and answering the modal dialogs a window opens.
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/median.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/window_parts.h"

namespace velinto::bench {

using velinto::test::Action;
using velinto::test::Editor;
using velinto::test::Part;

// A directory laid out like an installation: php/ links to the built one.
class PrivateInstall {
public:
    PrivateInstall() {
        root = velinto::test::FreshDirectory("velinto-bench");
        std::filesystem::create_directory_symlink(std::filesystem::path(VELINTO_DIST_DIR) / "php", root / "php");
        // The measured window keeps its recovery copies here, not in the user's state.
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    ~PrivateInstall() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    PrivateInstall(const PrivateInstall&) = delete;
    PrivateInstall& operator=(const PrivateInstall&) = delete;
    std::string exePath() const { return (root / "velinto").string(); }
    std::filesystem::path tmpDir() const { return root / "tmp"; }
    std::filesystem::path root;
};

// Processes events until the window is exposed (drawn on screen) or 5 s passed.
inline bool WaitExposed(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (clock.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Answers every modal dialog as soon as it shows: a file dialog with `fileName`,
// a message box with its escape button. Counts the message boxes it met.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::string fileName = {}) : fileName_(std::move(fileName)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(1);
    }
    int messageBoxes = 0;
    QString lastMessage;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!edit) return;
            edit->setText(QFile::decodeName(fileName_.c_str()));
            // Return in the name field accepts it, as the user would.
            QTimer::singleShot(0, edit, [edit] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(edit, &press);
            });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++messageBoxes;
            lastMessage = box->text();
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Cancel); });
        }
    }
    std::string fileName_;
    QTimer timer_;
};

inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Handles events as they come until `done` holds or `ms` passed. Each wait
// blocks until something happens (keep a timer ticking to wake it): a loop
// that never waits would take a core from the runs it times.
template <class Done>
bool Pump(Done done, int ms = 20000) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (MsSince(start) > ms) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

}  // namespace velinto::bench
