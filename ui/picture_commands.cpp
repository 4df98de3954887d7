// Save Picture As: the picture shown on the Result page kept as a PNG file;
// Save Picture as Target: kept beside the script as the picture to match.
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "app/file_io.h"
#include "run/target_picture.h"
#include "ui/frm_main.h"
#include "ui/result_page.h"

using namespace velinto;

namespace {

// Beside the script, under its name; for an untitled script in the user's
// Pictures folder, or the home folder when there is none.
QString StartingPath(const DocumentFile& document) {
    // completeBaseName drops only the last suffix, so "/w/scene.v2.php" gives "/w/scene.v2.png".
    if (!document.FFileName.empty()) {
        const QFileInfo script(QFile::decodeName(document.FFileName.c_str()));
        return script.dir().filePath(script.completeBaseName() + QStringLiteral(".png"));
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when the Pictures location is unknown or is not a folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("untitled.png"));
}

std::string PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PNG is encoded in memory first, so a failed encoding throws before any file is touched.
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw EFileError(TFrmMain::tr("The picture cannot be written as PNG").toStdString());
    return bytes.toStdString();
}

}  // namespace

void TFrmMain::FileSavePicture1Execute() {
    const QImage picture = TabResult->CurrentPicture();  // kept, whatever happens while the dialog is open
    if (picture.isNull()) return;
    QFileDialog dialog(this, tr("Save Picture"));
    dialog.setObjectName("SavePictureDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("PNG pictures (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const QString start = StartingPath(FDocument);
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
    // Cancelling, or an accepted dialog with no file chosen, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // encodeName turns the chosen name into file-system bytes, the counterpart of decodeName used
    // on FFileName.
    const std::string path = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    WriteFileAtomic(path, PngBytes(picture));
}

void TFrmMain::FileSaveTarget1Execute() {
    const QImage picture = TabResult->CurrentPicture();
    if (picture.isNull()) return;
    // An unsaved script has no name to put the target beside, so this throws EFileError instead of
    // asking for a path.
    if (FDocument.FFileName.empty())
        throw EFileError(
            tr("Save the script first: its target picture is kept beside it, under its name").toStdString());
    const std::string path = TargetPathBeside(FDocument.FFileName);
    struct stat st;
    // lstat rather than stat sees a link at the path as a link, not as the file it points to. When
    // lstat fails, as for a missing file, the picture is written without asking.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            throw EFileError(tr("\"%1\" is a link: the target picture is never written through a link")
                                 .arg(QFile::decodeName(path.c_str()))
                                 .toStdString());
        QMessageBox box(QMessageBox::Warning, tr("Save Picture as Target"),
                        tr("%1 already exists.\nDo you want to replace it?")
                            .arg(QFileInfo(QFile::decodeName(path.c_str())).fileName()),
                        QMessageBox::Yes | QMessageBox::No, this);
        // No is both the default and the Escape button, so Enter or Escape leaves the existing
        // target as it is.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return;
    }
    WriteFileAtomic(path, PngBytes(picture));
}
