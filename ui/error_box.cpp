#include "ui/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include "run/report_box.h"

namespace {

// How much of every value the report box shows, longest first.
struct ValueCut {
    size_t chars, lines;
};
constexpr ValueCut kCuts[] = {{300, 6}, {100, 3}, {40, 1}};

QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

class TErrorBox : public QMessageBox {
public:
    TErrorBox(QWidget* parent, const QString& text)
        : QMessageBox(QMessageBox::Critical, QCoreApplication::translate("ErrorBox", "Error"), text, QMessageBox::Ok,
                      parent) {
        setTextFormat(Qt::PlainText);
        setEscapeButton(QMessageBox::Ok);
    }
    // Texts to try in turn, shortest last, until the box fits on its screen.
    std::vector<QString> shorter;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // the box takes the size of its text here
        const int room = screen()->availableGeometry().height() - (frameGeometry().height() - height());
        for (const QString& text : shorter) {
            if (height() <= room) break;
            setText(text);
        }
        if (height() > room) setFixedHeight(room);
    }
};

}  // namespace

void ShowErrorBox(QWidget* parent, const std::string& message) {
    TErrorBox box(parent, Local(message));
    box.exec();
}

void ShowReportBox(QWidget* parent, const velinto::ErrorLogEntries& log) {
    TErrorBox box(parent, Local(velinto::BoxReport(log, kCuts[0].chars, kCuts[0].lines)));
    for (size_t i = 1; i < std::size(kCuts); ++i)
        box.shorter.push_back(Local(velinto::BoxReport(log, kCuts[i].chars, kCuts[i].lines)));
    box.exec();
}
