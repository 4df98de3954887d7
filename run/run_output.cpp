#include "run/run_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

namespace {

// Where the text ends without the bytes of a UTF-8 character that was cut
// through at its end; its end when none was (or it is no UTF-8).
size_t WholeCharactersEnd(std::string_view text) {
    size_t start = text.size();
    // A character is at most four bytes: its lead byte lies among the last four.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > text.size() - (start - 1) ? start - 1 : text.size();
}

}  // namespace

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
    size_t end = std::min(got, kOutputShownBytes);
    // The end of the last line shown, when there are more lines than that.
    size_t lines = 0;
    for (size_t at = 0; at < end; ++at) {
        if (bytes[at] == '\n' && ++lines == kOutputShownLines) {
            end = at + 1;
            break;
        }
    }
    output.cut = got > end;
    // A character of several bytes cut through is left out whole.
    if (output.cut && end == kOutputShownBytes) end = WholeCharactersEnd(std::string_view(bytes.data(), end));
    bytes.resize(end);
    output.bytes = std::move(bytes);
    return output;
}

}  // namespace velinto
