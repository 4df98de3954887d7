// Save Picture As: the picture shown on the Result page kept as a PNG file.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/file_io.h"
#include "ui/frm_main.h"
#include "ui/result_page.h"

using namespace velinto;

namespace {

// Beside the script, under its name; for an untitled script in the user's
// Pictures folder, or the home folder when there is none.
QString StartingPath(const DocumentFile& document) {
    if (!document.FFileName.empty()) {
        const QFileInfo script(QFile::decodeName(document.FFileName.c_str()));
        return script.dir().filePath(script.completeBaseName() + QStringLiteral(".png"));
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("untitled.png"));
}

std::string PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    WriteFileAtomic(path, PngBytes(picture));
}
