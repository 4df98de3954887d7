#include "run/error_log_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

namespace {

// err.log mapped into memory, its first kMaxErrorLogBytes at most. A log of
// a hundred megabytes is neither copied nor turned into a second text: the
// search reads the file's pages where the system keeps them. The interpreter
// has ended and the log is deleted right after mapping, so nothing shortens
// it while it is searched.
class MappedLog {
public:
    // Throws EFileError when the file cannot be opened or is no regular file.
    explicit MappedLog(const FileAt& file) {
        const std::string& path = file.path;
        const int fd = OpenRegularFile(file);
        struct stat st;
        int error = ::fstat(fd, &st) == 0 ? 0 : errno;
        if (!error) {
            truncated_ = static_cast<unsigned long long>(st.st_size) > kMaxErrorLogBytes;
            size_ = truncated_ ? kMaxErrorLogBytes : static_cast<size_t>(st.st_size);
        }
        if (!error && size_ > 0) {
            void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (data == MAP_FAILED)
                error = errno;
            else
                data_ = static_cast<const char*>(data);
        }
        ::close(fd);
        if (error) throw EFileError(CannotOpenMessage(path, error));
    }
    ~MappedLog() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedLog(const MappedLog&) = delete;
    MappedLog& operator=(const MappedLog&) = delete;

    std::string_view bytes() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }
    bool truncated() const { return truncated_; }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool truncated_ = false;
};

}  // namespace

ErrorLogEntries ReadErrorLogEntries(const FileAt& logFile, const std::string& tempScriptPath) {
    const MappedLog log(logFile);
    ::unlinkat(logFile.dir, logFile.name.c_str(), 0);  // a log that stays is reported again after the next run
    const std::string& logPath = logFile.path;
    ErrorLogEntries read{ErrorEntriesFromBytes(log.bytes(), tempScriptPath, kHostPathStyle), {}};
    if (read.entries.empty()) read.entries = UnreadEntriesFromBytes(log.bytes());
    if (log.truncated())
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
