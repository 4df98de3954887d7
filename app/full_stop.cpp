/*
 * An empty message stays empty, and a final UTF-8 byte compares as above '.'.
 */
#include "app/full_stop.h"

namespace velinto {

std::string WithFullStop(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + '.';
}

}  // namespace velinto
