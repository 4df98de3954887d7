#include "run/run_output.h"

#include <unistd.h>

#include <cerrno>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

RunOutput ReadRunOutput(const FileAt& file) {
    RunOutput output;
    int fd;
    try {
        fd = OpenRegularFile(file, false);
    } catch (const EFileError&) {
        return output;
    }
    // One byte more than is shown tells whether there was more.
    std::string bytes(kOutputShownBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    output.cut = got > kOutputShownBytes;
    bytes.resize(output.cut ? kOutputShownBytes : got);
    output.bytes = std::move(bytes);
    return output;
}

}  // namespace velinto
