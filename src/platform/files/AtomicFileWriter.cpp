#include "platform/files/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/files/RelativePath.h"

namespace tulvane::platform {

namespace {

FileStatus OsFailure(const char* step, int error) {
    return FileStatus::Failure(FileError::Io,
                               std::string(std::strerror(error)) + " (while " + step + ")");
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename is only durable once the folder that holds the name is synced.
int SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : target_(std::move(target)), temporary_(target_) {
    temporary_ += std::string(RelativePath::kReservedSuffix);
}

FileStatus AtomicFileWriter::Write(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFileWriter writer(target);
    FileStatus status = writer.writeTemporary(bytes);
    if (status.ok()) status = writer.commit();
    if (!status.ok()) writer.discard();
    return status;
}

FileStatus AtomicFileWriter::writeTemporary(std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(target_.parent_path(), ec);
    if (ec) return OsFailure("creating the folder", ec.value());
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return OsFailure("creating the temporary file", errno);
    if (!WriteAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return OsFailure("writing", error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return OsFailure("syncing", error);
    }
    if (::close(fd) != 0) return OsFailure("closing", errno);
    return {};
}

FileStatus AtomicFileWriter::commit() {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return OsFailure("renaming", errno);
    if (const int error = SyncFolder(target_.parent_path()); error != 0)
        return OsFailure("syncing the folder", error);
    return {};
}

void AtomicFileWriter::discard() {
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
}

}  // namespace tulvane::platform
