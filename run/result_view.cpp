// What a finished run shows: the error report or the picture, and Stop,
// which leaves the running mode.
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QStackedWidget>

#include "app/safe_file.h"
#include "run/error_report.h"
#include "run/png_picture.h"
#include "ui/action_guard.h"
#include "ui/frm_main.h"

using namespace velinto;

namespace {

// Plain text makes markup in the message show literally, and exec blocks until the box is closed.
void ShowErrorBox(QWidget* parent, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromLocal8Bit(message), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void TFrmMain::ResultStage(const std::string& runDir) {
    try {
        struct stat st;
        // lstat does not follow links, so a link named err.log also counts as a failed run.
        if (::lstat((runDir + "err.log").c_str(), &st) == 0) ReportErrorLog(runDir);
        // ReportErrorLog always throws, so a failed run skips the picture and the page switch, and
        // goes to the catch.
        ShowResultPicture(FPaths.FTmpDir + "temp.png");
        PgcMain->setCurrentIndex(1);
    } catch (const std::exception& e) {
        ShowErrorBox(this, ErrorMessage(e, "Run"));
        // Any failure, including a picture that cannot be decoded, shows its message and then
        // leaves the running mode.
        Execute(RunStop1);
    }
}

void TFrmMain::ReportErrorLog(const std::string& runDir) {
    // The log's report becomes the exception's message, which ResultStage shows in the error box.
    throw std::runtime_error(ReportErrorLogText(runDir));
}

void TFrmMain::ShowResultPicture(const std::string& path) {
    const DecodedPicture picture = DecodePngFile(path);
    // QImage wraps picture.rgba without copying, and fromImage converts it while picture still
    // lives. The stride is four bytes per pixel of a row.
    const QImage image(picture.rgba.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
                       static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGBA8888);
    ImgResult->setPixmap(QPixmap::fromImage(image));
    ImgResult->resize(ImgResult->pixmap().size());
}

void TFrmMain::RunStop1Execute() {
    // Removes the picture of the finished run before the editor comes back.
    RemoveFromOwnDirectory(FPaths.FTmpDir, "temp.png");
    ApplyMode(Mode::Editing);
    PgcMain->setCurrentIndex(0);
    SynEditor->setFocus();
    FRunning = false;
}
