#include "run/error_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

namespace {

// How much more is read at a time of a file that grew after its size was told.
constexpr size_t kGrowthBytes = size_t{1} << 20;

}  // namespace

LogBytes ReadLogBytes(int fd, uint64_t sizeSaid, size_t maxBytes) {
    LogBytes log;
    if (maxBytes == 0) return log;
    // As much as the file said it holds and a byte more, which finds its end
    // without a second buffer, within the bound; a file that shrank since
    // ends the read early, one that grew is read on to the bound.
    log.bytes.resize(static_cast<size_t>(std::min<uint64_t>(sizeSaid, maxBytes - 1) + 1));
    size_t got = 0;
    for (;;) {
        if (got == log.bytes.size()) {
            if (got == maxBytes) break;
            log.bytes.resize(std::min(maxBytes, got + kGrowthBytes));
        }
        const ssize_t n = ::read(fd, log.bytes.data() + got, log.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category());
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    log.bytes.resize(got);
    if (got == maxBytes) {
        char more;
        ssize_t n;
        while ((n = ::read(fd, &more, 1)) < 0 && errno == EINTR) {
        }
        log.cut = n > 0;
    }
    return log;
}

ErrorLogEntries ReadErrorLogEntries(const FileAt& logFile, const std::string& tempScriptPath) {
    LogBytes log;
    {
        const int fd = OpenRegularFile(logFile, false);  // the log's name is the program's own: no link
        struct stat st;
        try {
            if (::fstat(fd, &st) != 0) throw std::system_error(errno, std::generic_category());
            log = ReadLogBytes(fd, static_cast<uint64_t>(st.st_size), kMaxErrorLogBytes);
        } catch (const std::system_error& e) {
            ::close(fd);
            throw EFileError(CannotOpenMessage(logFile.path, e.code().value()));
        } catch (const std::bad_alloc&) {
            ::close(fd);
            throw EFileError(CannotOpenMessage(logFile.path, ENOMEM));
        }
        ::close(fd);
    }
    ::unlinkat(logFile.dir, logFile.name.c_str(), 0);  // a log that stays is reported again after the next run
    const std::string& logPath = logFile.path;
    ErrorLogEntries read{ErrorEntriesFromBytes(log.bytes, tempScriptPath, kHostPathStyle), {}};
    if (read.entries.empty()) read.entries = UnreadEntriesFromBytes(log.bytes);
    if (log.cut)
        read.note = "The error log \"" + logPath + "\" is larger than " + std::to_string(kMaxErrorLogBytes >> 20) +
                    " MB: only its beginning was searched.";
    return read;
}

std::string ErrorLogEntries::Report(const std::function<std::string(std::string_view)>& cut) const {
    std::string report = ReportOfEntries(entries, cut);
    if (!note.empty()) report += (report.empty() ? "" : "\r\n") + note;
    return report;
}

}  // namespace velinto
