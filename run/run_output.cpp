#include "run/run_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velinto {

RunOutput TakeRunOutput(const std::string& path) {
    RunOutput output;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::unlink(path.c_str());
    if (fd < 0) return output;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One byte more than is shown tells whether there was more.
        std::string bytes(kOutputShownBytes + 1, '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        output.cut = got > kOutputShownBytes;
        bytes.resize(output.cut ? kOutputShownBytes : got);
        output.bytes = std::move(bytes);
    }
    ::close(fd);
    return output;
}

}  // namespace velinto
