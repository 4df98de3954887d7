#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/app_paths.h"
#include "app/command_line.h"
#include "app/grade_command.h"
#include "app/shutdown_signals.h"
#include "ui/frm_main.h"

namespace {

// Gives the program its icon once the main window is first on screen: the icon
// is an SVG picture, and reading it would otherwise come before the window
// appears.
class TWindowIconOnceShown : public QObject {
public:
    explicit TWindowIconOnceShown(QWindow* window) : window_(window) { window_->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, this,
                               [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velinto.svg"))); });
        }
        return false;
    }

private:
    QWindow* window_;
};

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> rawArgs(argv + (argc > 0 ? 1 : 0), argv + argc);
    // --help and --version need no display: answered before Qt starts.
    if (const std::optional<std::string> information = velinto::CommandLineInformation(rawArgs)) {
        std::cout << *information << std::flush;
        return std::cout ? 0 : 1;
    }
    // Grading runs without a window, and Ctrl+C ends it at once.
    if (velinto::IsGradeCommand(rawArgs)) {
        std::error_code error;
        const velinto::AppPaths paths =
            velinto::DeriveAppPaths(std::filesystem::read_symlink("/proc/self/exe", error).string());
        return velinto::GradeCommand(rawArgs, std::filesystem::current_path(error).string(), paths.FPhpDir,
                                     paths.FTmpDir, std::cout, std::cerr);
    }
    // Before Qt starts any thread, so that every thread inherits the handlers.
    const int signalFd = velinto::CatchShutdownSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velinto"));

    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(QFile::encodeName(arg).toStdString());
    const std::string fileName = velinto::CommandLineFile(args, QFile::encodeName(QDir::currentPath()).toStdString());

    int endedBy = 0;
    int result;
    {
        TFrmMain FrmMain;
        std::unique_ptr<QSocketNotifier> shutdown;
        if (signalFd >= 0) {
            shutdown = std::make_unique<QSocketNotifier>(signalFd, QSocketNotifier::Read);
            QObject::connect(shutdown.get(), &QSocketNotifier::activated, [&] {
                const int sig = velinto::TakeShutdownSignal(signalFd);
                if (sig == 0 || endedBy != 0) return;
                endedBy = sig;
                FrmMain.EndBySignal();
                QCoreApplication::quit();
            });
        }
        FrmMain.show();
        TWindowIconOnceShown iconOnceShown(FrmMain.windowHandle());
        // Inside the event loop, where a shutdown signal can end a question at start.
        QTimer::singleShot(0, &FrmMain, [&] {
            FrmMain.OfferRecovery();
            if (!fileName.empty() && endedBy == 0) FrmMain.OpenAtStart(fileName);
        });
        result = QApplication::exec();
    }  // the window is destroyed here, and with it the temporary directory
    return endedBy != 0 ? 128 + endedBy : result;
}
