/*
 * Runs a command's handler and turns whatever it throws into the application's critical message
 * box. EAbort passes silently. A std::bad_alloc is shown as a translated sentence naming the
 * command, and any other standard exception as its own what() text. Anything else is shown as a
 * generic translated "Unexpected error".
 */
#include "ui/action_guard.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <new>

#include "app/full_stop.h"
#include "app/version.h"

namespace velinto {

void ShowApplicationError(QWidget* parent, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kAppTitle), QString::fromLocal8Bit(WithFullStop(message)),
                    QMessageBox::Ok, parent);
    // Plain text, so a message holding angle brackets or ampersands is shown as it is and not read
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::string ErrorMessage(const std::exception& error, const std::string& command) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QCoreApplication::translate("Guarded", "There is not enough memory to finish the command \"%1\"")
            .arg(QString::fromLocal8Bit(command))
            .toLocal8Bit()
            .toStdString();
    return error.what();
}

void Guarded(QWidget* parent, const std::function<void()>& handler, const std::string& command) {
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowApplicationError(parent, ErrorMessage(e, command));
    } catch (...) {
        ShowApplicationError(parent,
                             QCoreApplication::translate("Guarded", "Unexpected error").toLocal8Bit().toStdString());
    }
}

}  // namespace velinto
