#pragma once
#include <QFileDialog>

// The file dialog of Open and Save As. Qt's own dialog reads a typed name that
// holds a double quote as a list of quoted names, so `my "best" pic.php` would
// choose best.php; this one takes such a name as one name, exactly as typed.
class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;

    // The chosen file's full path once the dialog was accepted.
    QString chosenFile() const;

protected:
    void accept() override;

private:
    QString typedFile_;  // the name typed with a double quote, made absolute
};
