#include "ui/action_guard.h"

#include <QMessageBox>

#include "app/full_stop.h"
#include "app/version.h"

namespace velinto {

void ShowApplicationError(QWidget* parent, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kAppTitle), QString::fromLocal8Bit(WithFullStop(message)),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Guarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowApplicationError(parent, e.what());
    } catch (...) {
        ShowApplicationError(parent, "Unexpected error");
    }
}

}  // namespace velinto
