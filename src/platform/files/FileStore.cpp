/*
 * Reads, writes, measures and deletes files under two roots, a writable storage folder and a
 * read-only bundle. Every operation on a file passes its path through resolve first, so a refused
 * path never reaches the file system, and system errors come back as a status that names the file
 * and its folder. The async calls run the same synchronous methods as jobs on the worker, then
 * hand the outcome to a completion. That completion looks at a weak reference to alive_ and drops
 * the callback once it has expired.
 */
#include "platform/files/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <future>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/RelativePath.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

std::string InFolder(Folder folder, std::string_view path) {
    return Quoted(path) + " in the " + std::string(FolderName(folder)) + " folder";
}

FileStatus NotFound(Folder folder, std::string_view path) {
    return FileStatus::Failure(FileError::NotFound, "No file " + InFolder(folder, path));
}

FileStatus IoFailure(const char* verb, Folder folder, std::string_view path,
                     const std::string& reason) {
    return FileStatus::Failure(FileError::Io, std::string("Could not ") + verb + " " +
                                                  InFolder(folder, path) + ": " + reason);
}

FileStatus ReadOnly(Folder folder, std::string_view path) {
    return FileStatus::Failure(FileError::ReadOnly, "The " + std::string(FolderName(folder)) +
                                                        " folder is read-only: cannot change " +
                                                        Quoted(path));
}

// stat of a path that should be a regular file: 0, ENOENT for "not a file", or errno.
int StatFile(const std::filesystem::path& file, struct stat& info) {
    // ENOTDIR means that a parent in the path is itself a file, as with "a/b" where "a" is a file,
    // so nothing can exist there and it counts as missing.
    if (::stat(file.c_str(), &info) != 0) return errno == ENOTDIR ? ENOENT : errno;
    return S_ISREG(info.st_mode) ? 0 : ENOENT;
}

// Reads straight into the result. `expected` is the size the file had when opened: a
// read that fills exactly that much and then comes up short of the spare byte is the
// end of the file, which saves the usual extra read that returns 0.
bool ReadAll(int fd, std::string& out, std::size_t expected) {
    std::size_t used = 0;
    // For a 100-byte file the buffer is 101 bytes: a read that returns 100 ends the loop below at
    // once, while a file that has grown fills the spare byte and reading goes on.
    out.resize(expected + 1);
    while (true) {
        // Growing here also keeps the read length above zero; a read of length zero would return 0
        // and pass for the end of the file.
        if (used == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used == expected && used < out.size()) break;
    }
    // Cuts off the unused room, which is more than the spare byte if the file shrank after it was
    // opened.
    out.resize(used);
    return true;
}

// Returns a reference to the pointer itself, so that Install can assign through it.
FileStore*& Installed() {
    static FileStore* installed = nullptr;
    return installed;
}

}  // namespace

FileStore& FileStore::Default() {
    // An installed store takes precedence and is not owned here, so it must outlive its use or be
    // uninstalled first.
    if (FileStore* installed = Installed()) return *installed;
    static std::unique_ptr<FileStore> made;
    static std::uint64_t madeFor = 0;
    const std::filesystem::path storage = Runtime::application().storageDirectory();
    const std::filesystem::path bundle = Runtime::application().bundleDirectory();
    // Rebuilt when the services were replaced or either directory changed. The former store is
    // destroyed then, so a reference from an earlier call must not be kept across such a change.
    if (!made || madeFor != Runtime::generation() || made->storageRoot_ != storage ||
        made->bundleRoot_ != bundle) {
        made.reset();
        made = std::make_unique<FileStore>(storage, bundle, Runtime::completions());
        madeFor = Runtime::generation();
        // Its worker posts into these services' completion queue.
        Runtime::ReleaseWithServices([] { made.reset(); });
    }
    return *made;
}

void FileStore::Install(FileStore* store) {
    // Null brings back the store that Default makes for itself.
    Installed() = store;
}

FileStore::FileStore(std::filesystem::path storageRoot, std::filesystem::path bundleRoot,
                     CompletionQueue& completions)
    : storageRoot_(std::move(storageRoot)),
      bundleRoot_(std::move(bundleRoot)),
      worker_(completions) {}

FileStore::~FileStore() = default;

const std::filesystem::path& FileStore::root(Folder folder) const {
    return folder == Folder::Storage ? storageRoot_ : bundleRoot_;
}

FileStatus FileStore::refusal(Folder folder, std::string_view path,
                              const std::string& reason) const {
    return FileStatus::Failure(FileError::Refused,
                               "Refused path " + InFolder(folder, path) + ": " + reason);
}

FileResult<std::filesystem::path> FileStore::resolve(Folder folder, std::string_view path) const {
    // An empty text means that the path is acceptable. The check has to come before the join
    // below, because joining an absolute path would discard the root.
    const std::string problem = RelativePath::Problem(path);
    if (!problem.empty()) return refusal(folder, path, problem);
    return root(folder) / std::filesystem::path(path);
}

FileResult<bool> FileStore::exists(Folder folder, std::string_view path) const {
    auto file = resolve(folder, path);
    if (!file.ok()) return file.status();
    struct stat info;
    const int error = StatFile(file.value(), info);
    // A missing file, or a folder of that name, is an ordinary false; only a failed lookup is an
    // error.
    if (error == ENOENT) return false;
    if (error != 0) return IoFailure("look for", folder, path, std::strerror(error));
    return true;
}

FileResult<std::uint64_t> FileStore::size(Folder folder, std::string_view path) const {
    auto file = resolve(folder, path);
    if (!file.ok()) return file.status();
    struct stat info;
    const int error = StatFile(file.value(), info);
    if (error == ENOENT) return NotFound(folder, path);
    if (error != 0) return IoFailure("look for", folder, path, std::strerror(error));
    return static_cast<std::uint64_t>(info.st_size);
}

FileResult<std::string> FileStore::read(Folder folder, std::string_view path) const {
    auto file = resolve(folder, path);
    if (!file.ok()) return file.status();
    // Open first and look at what was opened: one walk of the path instead of two.
    // Non-blocking, so that opening something that is not a file cannot wait.
    const int fd = ::open(file.value().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return NotFound(folder, path);
        return IoFailure("read", folder, path, std::strerror(errno));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // Saved before close, which may change errno and so the reason reported.
        const int error = errno;
        ::close(fd);
        return IoFailure("read", folder, path, std::strerror(error));
    }
    // A folder can be opened for reading, so the kind is checked here; anything but a regular file
    // is reported as missing, just as exists and size treat it.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return NotFound(folder, path);
    }
    std::string bytes;
    const bool done = ReadAll(fd, bytes, static_cast<std::size_t>(info.st_size));
    // Means something only when ReadAll failed, but must be taken before close either way.
    const int readError = errno;
    ::close(fd);
    if (!done) return IoFailure("read", folder, path, std::strerror(readError));
    return bytes;
}

FileStatus FileStore::write(Folder folder, std::string_view path, std::string_view bytes) const {
    auto file = resolve(folder, path);
    if (!file.ok()) return file.status();
    // Comes after the path check, so a bad path in the bundle is reported as refused and not as
    // read-only.
    if (folder == Folder::Bundle) return ReadOnly(folder, path);
    const FileStatus status = AtomicFileWriter::Write(file.value(), bytes);
    // The writer's message holds only the system's reason; the file and folder are added here.
    if (!status.ok()) return IoFailure("write", folder, path, status.message());
    return status;
}

FileStatus FileStore::remove(Folder folder, std::string_view path) const {
    auto file = resolve(folder, path);
    if (!file.ok()) return file.status();
    if (folder == Folder::Bundle) return ReadOnly(folder, path);
    struct stat info;
    // Looked at first, so that a folder or other special file is reported as missing and never
    // reaches unlink.
    const int error = StatFile(file.value(), info);
    if (error == ENOENT) return NotFound(folder, path);
    if (error != 0) return IoFailure("delete", folder, path, std::strerror(error));
    if (::unlink(file.value().c_str()) != 0) {
        // The file may have vanished since the check above, for instance through another process.
        if (errno == ENOENT) return NotFound(folder, path);
        return IoFailure("delete", folder, path, std::strerror(errno));
    }
    return {};
}

// Runs the job on the worker and returns a completion that passes its result to done. The job must
// not throw, so callers whose work can fail wrap it in Guarded.
template <class Result>
void FileStore::submit(std::function<Result()> job, std::function<void(Result)> done) {
    // Held weakly, so that waiting jobs and completions do not themselves keep the flag alive.
    std::weak_ptr<bool> alive = alive_;
    worker_.post(
        [alive, job = std::move(job), done = std::move(done)]() mutable -> FileWorker::Completion {
            // Shared, so that the completion can be copied or moved without copying the bytes of a
            // large read.
            auto result = std::make_shared<Result>(job());
            // Without a callback there is nothing to deliver; the job has still run.
            if (!done) return {};
            return [alive, result, done = std::move(done)] {
                // Tested at delivery and not when the job ends, because the store may go away in
                // between.
                if (!alive.expired()) done(std::move(*result));
            };
        });
}

namespace {
// Runs a worker job's own code: whatever it throws becomes the job's failure, so the
// caller still hears of it (a cache counts its writes in progress by their completions).
template <class Result, class Job>
Result Guarded(const char* verb, Folder folder, const std::string& path, Job&& job) {
    try {
        // Result must be constructible from a FileStatus, since both handlers return an IoFailure
        // in its place.
        return job();
    } catch (const std::exception& e) {
        return IoFailure(verb, folder, path, e.what());
    } catch (...) {
        return IoFailure(verb, folder, path, "unknown error");
    }
}
}  // namespace

void FileStore::readAsync(Folder folder, std::string path, ReadDone done) {
    // The job owns its path but holds a plain pointer to the store, so no job may run after the
    // store's members are gone. The other async calls rely on the same rule.
    submit<FileResult<std::string>>(
        [this, folder, path = std::move(path)] {
            return Guarded<FileResult<std::string>>("read", folder, path,
                                                    [&] { return read(folder, path); });
        },
        std::move(done));
}

void FileStore::writeAsync(Folder folder, std::string path, std::string bytes, Done done) {
    submit<FileStatus>(
        [this, folder, path = std::move(path), bytes = std::move(bytes)] {
            return Guarded<FileStatus>("write", folder, path,
                                       [&] { return write(folder, path, bytes); });
        },
        std::move(done));
}

// Here the bytes are made on the worker too, so make must not depend on the calling thread, and
// whatever it captures must stay valid until the job runs.
void FileStore::writeAsync(Folder folder, std::string path, Maker make, Done done) {
    submit<FileStatus>(
        [this, folder, path = std::move(path), make = std::move(make)] {
            return Guarded<FileStatus>("write", folder, path, [&]() -> FileStatus {
                const FileResult<std::string> bytes = make();
                // The maker's message is kept, but its error kind is replaced: even a NotFound
                // from make is reported as Io.
                if (!bytes.ok()) return IoFailure("write", folder, path, bytes.message());
                return write(folder, path, bytes.value());
            });
        },
        std::move(done));
}

// Blocks the caller until the worker has done this write, after the operations asked before it. A
// job on that worker must not call this, as it would wait for its own turn.
FileStatus FileStore::writeInTurn(Folder folder, std::string path, std::string bytes) {
    std::promise<FileStatus> written;
    std::future<FileStatus> status = written.get_future();
    // Capturing locals by reference works only because this function does not return before the
    // promise is fulfilled.
    worker_.post([this, folder, &path, &bytes, &written]() -> FileWorker::Completion {
        written.set_value(
            Guarded<FileStatus>("write", folder, path, [&] { return write(folder, path, bytes); }));
        // The status travels through the promise and not a completion, so the wait does not depend
        // on the caller's thread draining the queue.
        return {};
    });
    return status.get();
}

void FileStore::removeAsync(Folder folder, std::string path, Done done) {
    submit<FileStatus>(
        [this, folder, path = std::move(path)] {
            return Guarded<FileStatus>("delete", folder, path,
                                       [&] { return remove(folder, path); });
        },
        std::move(done));
}

void FileStore::callBack(std::function<void()> completion) {
    // Through the worker, so that it keeps its place among the operations asked before.
    submit<bool>([] { return true; },
                 [completion = std::move(completion)](bool) {
                     // Checked here because submit sees only the wrapping lambda, which is never
                     // empty.
                     if (completion) completion();
                 });
}

}  // namespace tulvane::platform
