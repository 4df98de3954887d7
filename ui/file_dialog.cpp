#include "ui/file_dialog.h"

#include <QFileInfo>
#include <QLineEdit>

QString TFileDialog::chosenFile() const {
    if (!typedFile_.isEmpty()) return typedFile_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

void TFileDialog::accept() {
    typedFile_.clear();
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(u'"')) {
        QFileDialog::accept();
        return;
    }
    // As the dialog treats any other typed name: relative to the folder shown,
    // a folder is entered, a name without a dot gets the default suffix.
    QString path = directory().absoluteFilePath(typed);
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        edit->clear();
        return;
    }
    if (!defaultSuffix().isEmpty() && !info.fileName().contains(u'.')) path += u'.' + defaultSuffix();
    typedFile_ = path;
    QDialog::accept();
}
