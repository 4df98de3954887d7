#pragma once
#include <string>

namespace velinto {

// The text of the application's error box: the message with a full stop added
// unless it already ends in a character whose code is at most that of '.'.
std::string WithFullStop(const std::string& message);

}  // namespace velinto
