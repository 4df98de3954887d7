#pragma once
#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace velinto {

// The silent abort: ends the current command without any message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The application's error box: caption "Velinto v1.10", error icon, OK, and
// the message with the full-stop rule applied.
void ShowApplicationError(QWidget* parent, const std::string& message);

// The text an error box shows for an error of `command`: the error's own
// message, or for a failed allocation what could not be done.
std::string ErrorMessage(const std::exception& error, const std::string& command);

// Runs one event handler at the action boundary: the silent abort is
// swallowed, any other exception is shown in the application's error box.
// No exception ever reaches Qt. `command` names what the handler does.
void Guarded(QWidget* parent, const std::function<void()>& handler, const std::string& command);

}  // namespace velinto
