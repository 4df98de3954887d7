// The "Error" box of a run that went wrong.
#pragma once
#include <string>
#include <vector>

#include "run/error_log_file.h"

class QWidget;

// A modal box of the error kind: caption "Error", the system's error icon,
// the message as plain text, a single OK button that Enter and Esc press.
void ShowErrorBox(QWidget* parent, const std::string& message);

// The same box with the error report of the log's entries. Each value is cut to
// a sensible length, and shorter still while the box would not fit on its
// screen: a message of megabytes neither makes the box taller than the
// screen nor keeps it from appearing for many seconds.
void ShowReportBox(QWidget* parent, const velinto::ErrorLogEntries& log);
