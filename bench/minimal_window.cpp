// The yardstick for Velinto's start-up: the smallest Qt 6 program that shows a
// main window of the same size. Built a second time with a menu bar of three
// menus (minimal_window_menu), which adds what any window with text needs: the
// font set-up.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(656, 579);
#ifdef MINIMAL_WINDOW_MENU
    for (const char* menu : {"&File", "&Run", "&Help"}) window.menuBar()->addMenu(QString::fromUtf8(menu));
#endif
    window.show();
    return QApplication::exec();
}
