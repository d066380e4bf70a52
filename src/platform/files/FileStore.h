#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/FileResult.h"
#include "platform/files/FileStatus.h"
#include "platform/files/FileWorker.h"
#include "platform/files/Folder.h"
#include "platform/runtime/CompletionQueue.h"

namespace tulvane::platform {

// Files in the application's storage and bundle folders, named by paths relative to
// the folder. Every path is checked first (RelativePath): one that is not a plain
// relative path is refused with FileError::Refused and nothing is touched. The bundle
// is read-only. Writes are atomic (AtomicFileWriter): a reader sees the old bytes or
// the new ones, never a mix, also after a crash.
//
// Synchronous operations run on the calling thread. Asynchronous ones run one after
// another, in the order asked, on the store's one worker thread, and their callbacks
// come back through the completion queue: they run on the main thread when the main
// loop drains it, never inside the call that started them and never on the worker.
// Callbacks of a store that has been destroyed are dropped; the operations themselves
// still finish. Synchronous calls do not wait for queued asynchronous ones.
//
// The program's own store is `Default()`: the one installed with `Install`, else one
// made on first use over Runtime::application()'s storage and bundle folders and
// Runtime::completions(), and made again when those have changed (another runtime was
// installed). A test installs a store over its temporary folders and its fake
// completion queue, and installs nullptr before they go.
class FileStore {
public:
    using ReadDone = std::function<void(FileResult<std::string>)>;
    using Done = std::function<void(FileStatus)>;
    // Makes the bytes of a write on the worker (an encoder, say), so that the main
    // thread does not wait for them; a failure to make them is the write's failure.
    using Maker = std::function<FileResult<std::string>()>;

    static FileStore& Default();
    // The store Default() gives from now on; nullptr goes back to the made one.
    static void Install(FileStore* store);

    FileStore(std::filesystem::path storageRoot, std::filesystem::path bundleRoot,
              CompletionQueue& completions);
    ~FileStore();
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    const std::filesystem::path& root(Folder folder) const;
    // The file's place on disk, or the refusal of its path.
    FileResult<std::filesystem::path> resolve(Folder folder, std::string_view path) const;

    // Whether a regular file is there.
    FileResult<bool> exists(Folder folder, std::string_view path) const;
    FileResult<std::uint64_t> size(Folder folder, std::string_view path) const;
    FileResult<std::string> read(Folder folder, std::string_view path) const;
    // Creates missing parent folders; replaces an existing file.
    FileStatus write(Folder folder, std::string_view path, std::string_view bytes) const;
    // A missing file is FileError::NotFound.
    FileStatus remove(Folder folder, std::string_view path) const;

    void readAsync(Folder folder, std::string path, ReadDone done);
    void writeAsync(Folder folder, std::string path, std::string bytes, Done done);
    // The maker runs on the worker, then its bytes are written as above. It must not
    // touch what the main thread may change meanwhile: give it its own copies.
    void writeAsync(Folder folder, std::string path, Maker make, Done done);
    void removeAsync(Folder folder, std::string path, Done done);
    // Writes as write() does, but in turn: after every asynchronous operation asked
    // before it, which therefore cannot overtake it. Waits for the worker; the main
    // thread only, never a job.
    FileStatus writeInTurn(Folder folder, std::string path, std::string bytes);
    // Comes back like the callbacks above, after those of the operations asked
    // before it: for an asynchronous operation that failed before it was started,
    // whose caller must still hear of it on a later turn, not inside the call.
    void callBack(std::function<void()> completion);

private:
    template <class Result>
    void submit(std::function<Result()> job, std::function<void(Result)> done);
    FileStatus refusal(Folder folder, std::string_view path, const std::string& reason) const;

    std::filesystem::path storageRoot_;
    std::filesystem::path bundleRoot_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last, so that it goes first: its remaining jobs still see the whole store.
    FileWorker worker_;
};

}  // namespace tulvane::platform
