/*
 * Writes bytes to a uniquely named file beside the target, syncs it, renames it over the target
 * and syncs the folder. Write runs the whole sequence; a caller that takes the steps itself must
 * call commit only after writeTemporary has succeeded, since commit checks no more than that a
 * temporary file is owned. Sets shared by the whole process record the files in use and the
 * folders already swept, so that a commit can clear leftovers without touching another writer's
 * file.
 */
#include "platform/files/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "platform/files/RelativePath.h"

namespace tulvane::platform {

namespace {

// The temporary files the writers of this process own, and the folders whose leftovers
// have been removed since the last one was left behind. One lock, so that a file is
// made and claimed, or checked and removed, in one step.
struct Temporaries {
    std::mutex mutex;
    std::set<std::filesystem::path> owned;
    std::set<std::filesystem::path> swept;
};

Temporaries& Shared() {
    static Temporaries temporaries;
    return temporaries;
}

constexpr int kNameAttempts = 100;

std::string UniquePart() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One engine for each thread, so that names are drawn without a lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // The upper bound is inclusive and sizeof counts the ending null: 63 bytes give the indices 0
    // to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string part(6, 'x');
    for (char& letter : part) letter = kLetters[pick(engine)];
    return part;
}

bool Reserved(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string_view suffix = RelativePath::kReservedSuffix;
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(),
                                                       suffix.data(), suffix.size()) == 0;
}

// Removes the temporary files in the folder that no writer owns. Caller holds the lock.
void Sweep(Temporaries& shared, const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder that cannot be listed just ends the loop, because cleaning up must not fail a
    // commit.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (!Reserved(file) || shared.owned.count(file) != 0) continue;
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        std::error_code removed;
        std::filesystem::remove(file, removed);
    }
    // Marked even when a removal failed; the folder is swept again only after a temporary file is
    // left behind in it.
    shared.swept.insert(folder);
}

FileStatus OsFailure(const char* step, int error) {
    return FileStatus::Failure(FileError::Io,
                               std::string(std::strerror(error)) + " (while " + step + ")");
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next call offers
        // the other 6.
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

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (owned_) release(true);
}

FileStatus AtomicFileWriter::Write(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFileWriter writer(target);
    FileStatus status = writer.writeTemporary(bytes);
    if (status.ok()) status = writer.commit();
    // Does nothing if the rename went through and only a later step failed, as commit has then
    // given up ownership.
    if (!status.ok()) writer.discard();
    return status;
}

int AtomicFileWriter::openTemporary() {
    // A repeated writeTemporary empties and refills its own file instead of claiming a second
    // name.
    if (owned_) return ::open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    Temporaries& shared = Shared();
    const std::string stem = target_.string() + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate =
            stem + UniquePart() + std::string(RelativePath::kReservedSuffix);
        // Without the lock, a sweep could delete the new file before it is listed as owned.
        std::lock_guard lock(shared.mutex);
        // Exclusive: a name that is taken, by a writer or a leftover, is never reused.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        shared.owned.insert(candidate);
        temporary_ = std::move(candidate);
        owned_ = true;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

FileStatus AtomicFileWriter::writeTemporary(std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(target_.parent_path(), ec);
    if (ec) return OsFailure("creating the folder", ec.value());
    const int fd = openTemporary();
    if (fd < 0) return OsFailure("creating the temporary file", errno);
    if (!WriteAll(fd, bytes)) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(fd);
        return OsFailure("writing", error);
    }
    // Synced before any rename, so that the new name cannot reach the disk ahead of its contents.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return OsFailure("syncing", error);
    }
    if (::close(fd) != 0) return OsFailure("closing", errno);
    return {};
}

FileStatus AtomicFileWriter::commit() {
    if (!owned_) return OsFailure("renaming", ENOENT);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return OsFailure("renaming", errno);
    // Must come before the block below: release takes the same mutex, which cannot be locked twice
    // by one thread.
    release(false);
    {
        Temporaries& shared = Shared();
        std::lock_guard lock(shared.mutex);
        if (shared.swept.count(target_.parent_path()) == 0) Sweep(shared, target_.parent_path());
    }
    if (const int error = SyncFolder(target_.parent_path()); error != 0)
        return OsFailure("syncing the folder", error);
    return {};
}

void AtomicFileWriter::discard() {
    if (!owned_) return;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    // Removing a file that is already gone is no error; a real error means that it may still be
    // there.
    release(static_cast<bool>(ec));
}

void AtomicFileWriter::release(bool leftBehind) {
    Temporaries& shared = Shared();
    std::lock_guard lock(shared.mutex);
    shared.owned.erase(temporary_);
    // Forgetting the folder makes the next commit into it sweep again.
    if (leftBehind) shared.swept.erase(temporary_.parent_path());
    owned_ = false;
}

}  // namespace tulvane::platform
