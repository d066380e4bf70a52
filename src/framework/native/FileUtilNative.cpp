/*
 * Runs file operations in one shared sequence: trace the attempt, check presence, then run the
 * store's operation and report its outcome. The presence check maps the base directory to a store
 * folder, and its success is what lets later steps dereference that mapping without testing it
 * again. Text reads and saves are thin wrappers over the binary ones, and image saving encodes to
 * PNG and ends in the same write. Callbacks of a synchronous call run before it returns, while
 * completions of asynchronous ones capture what they need by value and not this object.
 */
#include "framework/native/FileUtilNative.h"

#include <exception>

#include "framework/core/debug/Debug.h"
#include "framework/native/ImageCodec.h"

namespace tulvane {

namespace {

// These follow the reason in the trace; the failure callback gets the reason without them.
const char* const kReadFailed = ": could not read file from local device";
const char* const kWriteFailed = ": could not write file to local device";
const char* const kDeleteFailed = ": could not delete file from local device";

platform::FileStore& Store() {
    return platform::FileStore::Default();
}

}  // namespace

// An empty result means the directory is not served, which the presence check turns into a
// refusal.
std::optional<platform::Folder> FileUtilNative::FolderOf(BaseDirectory directory) {
    switch (directory) {
        case DIR_APP:
            return platform::Folder::Bundle;
        case DIR_APP_STORAGE:
            return platform::Folder::Storage;
        default:
            return std::nullopt;
    }
}

std::string FileUtilNative::Refusal(const std::string& filename) {
    return "Refused \"" + filename + "\": only the application and storage folders are served";
}

void FileUtilNative::attempt(const std::string& text) {
    Debug::Get().print(this, text);
}

// Static, so that a completion on a later turn can report through it without holding the object.
void FileUtilNative::Failure(const std::string& reason, const std::string& what,
                             const FailCallback& onFailure, bool isAsync) {
    Debug::Get().print(true, reason + what);
    CallFailure(onFailure, reason, isAsync);
}

void FileUtilNative::CallFailure(const FailCallback& onFailure, const std::string& reason,
                                 bool isAsync) {
    if (!onFailure) return;
    if (!isAsync) {
        onFailure(reason);
        return;
    }
    // A caller that starts its next operation from the failure callback must not recurse
    // into it: the callback comes on a later turn, like the result of a started operation.
    Store().callBack([onFailure, reason] { onFailure(reason); });
}

// Gives three outcomes: an error when the folder is refused or the check fails, otherwise true or
// false. Callers must test for the error before reading the value.
platform::FileResult<bool> FileUtilNative::Presence(const std::string& filename,
                                                    BaseDirectory directory) {
    const auto folder = FolderOf(directory);
    if (!folder) {
        return platform::FileStatus::Failure(platform::FileError::Refused, Refusal(filename));
    }
    return Store().exists(*folder, filename);
}

// Folds a failed check into false after tracing it, so false does not prove that the file is
// absent. Asking for DIR_CACHE, for example, gives false whatever is there.
bool FileUtilNative::exists(const std::string& filename, BaseDirectory baseDirectory) {
    const auto found = Presence(filename, baseDirectory);
    if (!found.ok()) {
        Debug::Get().print(
            true, found.message() + ": could see if file " + filename + " exists on local device");
        return false;
    }
    return found.value();
}

std::string FileUtilNative::readTextFile(const std::string& filename, BaseDirectory baseDirectory) {
    // The pointer is set on every path of the read, so it can be dereferenced even after a
    // failure. A missing or unreadable file gives the same empty text as an empty one.
    return *readBinaryFile(filename, false, {}, baseDirectory);
}

FileUtilNative::Bytes FileUtilNative::readBinaryFile(const std::string& filename, bool isAsync,
                                                     ReadCallback callback,
                                                     BaseDirectory baseDirectory,
                                                     FailCallback onFailure) {
    // One buffer serves the return value, the callback and the asynchronous completion, which
    // fills it in place. It stays empty on failure.
    auto bytes = std::make_shared<std::string>();
    attempt("Attempting to read:" + filename);
    const auto there = Presence(filename, baseDirectory);
    if (!there.ok()) {
        Failure(there.message(), kReadFailed, onFailure, isAsync);
        return bytes;
    }
    // A missing file is traced as an attempt, without the read-failed text, but the failure
    // callback still hears of it.
    if (!there.value()) {
        attempt("File Doesn't Exist: Aborting!");
        CallFailure(onFailure, "No file \"" + filename + "\"", isAsync);
        return bytes;
    }
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        auto read = Store().read(folder, filename);
        if (!read.ok()) {
            Failure(read.message(), kReadFailed, onFailure, false);
            return bytes;
        }
        *bytes = std::move(read.value());
        if (callback) callback(bytes);
        return bytes;
    }
    // The presence check ran inside the call, so the file can change before the read takes its
    // turn; the completion therefore handles errors of its own.
    Store().readAsync(folder, filename,
                      [bytes, callback = std::move(callback),
                       onFailure = std::move(onFailure)](platform::FileResult<std::string> read) {
                          if (!read.ok()) {
                              // False because this already runs on a later turn; true would put
                              // the callback off once more.
                              Failure(read.message(), kReadFailed, onFailure, false);
                              return;
                          }
                          *bytes = std::move(read.value());
                          if (callback) callback(bytes);
                      });
    return bytes;
}

void FileUtilNative::saveTextFile(const std::string& filename, const std::string& contents,
                                  bool isAsync, DoneCallback callback, BaseDirectory baseDirectory,
                                  bool overwrite, FailCallback onFailure) {
    // Texts are held as UTF-8 already.
    saveBinaryFile(filename, contents, isAsync, std::move(callback), baseDirectory, overwrite,
                   std::move(onFailure));
}

// True also vouches for the folder, so callers may dereference its mapping. With overwriting off,
// an existing file stops the save with a trace alone: neither callback runs.
bool FileUtilNative::maySave(const std::string& filename, BaseDirectory directory, bool overwrite,
                             bool isAsync, const FailCallback& onFailure) {
    attempt("Attempting to save: " + filename);
    const auto there = Presence(filename, directory);
    if (!there.ok()) {
        Failure(there.message(), kWriteFailed, onFailure, isAsync);
        return false;
    }
    if (!there.value()) return true;
    if (!overwrite) {
        attempt("File Exists: Aborting!");
        return false;
    }
    // The new bytes replace the old file in one step; deleting it first would leave
    // no file at all if the write were cut short.
    attempt("File Exists: Deleting Old Version");
    return true;
}

// Joins both callbacks into one completion, so a write ends in the done callback or the failure
// one, not both.
platform::FileStore::Done FileUtilNative::WriteDone(DoneCallback callback, FailCallback onFailure) {
    return [callback = std::move(callback),
            onFailure = std::move(onFailure)](platform::FileStatus status) {
        if (!status.ok()) {
            // Already on a later turn.
            Failure(status.message(), kWriteFailed, onFailure, false);
            return;
        }
        if (callback) callback();
    };
}

void FileUtilNative::saveBinaryFile(const std::string& filename, std::string contents, bool isAsync,
                                    DoneCallback callback, BaseDirectory baseDirectory,
                                    bool overwrite, FailCallback onFailure) {
    if (!maySave(filename, baseDirectory, overwrite, isAsync, onFailure)) return;
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        // In turn, so that an earlier asynchronous save of the file cannot land after it.
        const auto status = Store().writeInTurn(folder, filename, std::move(contents));
        if (!status.ok()) {
            Failure(status.message(), kWriteFailed, onFailure, false);
            return;
        }
        if (callback) callback();
        return;
    }
    Store().writeAsync(folder, filename, std::move(contents),
                       WriteDone(std::move(callback), std::move(onFailure)));
}

void FileUtilNative::saveImageFile(const std::string& filename, const Bitmap& image, bool isAsync,
                                   DoneCallback callback, BaseDirectory baseDirectory,
                                   bool overwrite, FailCallback onFailure) {
    // The synchronous path encodes before the presence check, so an encoding failure ends the save
    // before the store is asked. The exception becomes an ordinary failure here, and the remaining
    // steps are those of a binary save.
    if (!isAsync) {
        std::string png;
        try {
            png = ImageCodec::EncodePng(image);
        } catch (const std::exception& e) {
            Failure(e.what(), kWriteFailed, onFailure, false);
            return;
        }
        saveBinaryFile(filename, std::move(png), false, std::move(callback), baseDirectory,
                       overwrite, std::move(onFailure));
        return;
    }
    // Checked before the copy, so a save that will not go ahead copies no pixels: a 1000 by 500
    // bitmap would take 2,000,000 bytes.
    if (!maySave(filename, baseDirectory, overwrite, true, onFailure)) return;
    // The worker encodes its own copy: the caller may dispose of the pixels meanwhile.
    auto pixels = std::make_shared<const Bitmap>(image);
    // Holds the copy by pointer, so copying this lambda does not copy the pixels. It uses the
    // encoder that returns false instead of throwing, and hands the error to the store as a failed
    // result.
    auto encode = [pixels]() -> platform::FileResult<std::string> {
        std::string png, error;
        if (!ImageCodec::EncodePng(*pixels, png, error))
            return platform::FileStatus::Failure(platform::FileError::Io, error);
        return png;
    };
    Store().writeAsync(*FolderOf(baseDirectory), filename, platform::FileStore::Maker(encode),
                       WriteDone(std::move(callback), std::move(onFailure)));
}

void FileUtilNative::deleteTextFile(const std::string& filename, bool isAsync,
                                    DoneCallback callback, BaseDirectory baseDirectory,
                                    bool /*overwrite*/) {
    attempt("Attempting to delete: " + filename);
    const auto there = Presence(filename, baseDirectory);
    if (!there.ok()) {
        Failure(there.message(), kDeleteFailed, {}, isAsync);
        return;
    }
    // With nothing to delete the call ends here, and the done callback does not run.
    if (!there.value()) return;
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        const auto status = Store().remove(folder, filename);
        if (!status.ok()) Failure(status.message(), kDeleteFailed, {}, false);
        return;
    }
    Store().removeAsync(
        folder, filename, [callback = std::move(callback)](platform::FileStatus status) {
            if (!status.ok()) {
                Debug::Get().print(true, "DELETE FILE I/O ERROR: " + status.message());
                return;
            }
            if (callback) callback();
        });
}

}  // namespace tulvane
