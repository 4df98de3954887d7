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

// Runs one event handler at the action boundary: the silent abort is
// swallowed, any other exception is shown in the application's error box.
// No exception ever reaches Qt.
void Guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace velinto
