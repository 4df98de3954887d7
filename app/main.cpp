#include <QApplication>

#include "ui/frm_main.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velinto"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velinto.svg")));
    int result;
    {
        TFrmMain FrmMain;
        FrmMain.show();
        result = QApplication::exec();
    }  // the window is destroyed here, and with it the temporary directory
    return result;
}
