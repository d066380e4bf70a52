#include "framework/native/FileUtilNative.h"

#include <exception>

#include "framework/core/debug/Debug.h"
#include "framework/native/ImageCodec.h"

namespace tulvane {

namespace {

const char* const kReadFailed = ": could not read file from local device";
const char* const kWriteFailed = ": could not write file to local device";
const char* const kDeleteFailed = ": could not delete file from local device";

platform::FileStore& Store() {
    return platform::FileStore::Default();
}

}  // namespace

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

void FileUtilNative::Failure(const std::string& reason, const std::string& what,
                             const FailCallback& onFailure) {
    Debug::Get().print(true, reason + what);
    if (onFailure) onFailure(reason);
}

bool FileUtilNative::exists(const std::string& filename, BaseDirectory baseDirectory) {
    const auto folder = FolderOf(baseDirectory);
    const auto found = folder ? Store().exists(*folder, filename)
                              : platform::FileResult<bool>(platform::FileStatus::Failure(
                                    platform::FileError::Refused, Refusal(filename)));
    if (!found.ok()) {
        Debug::Get().print(
            true, found.message() + ": could see if file " + filename + " exists on local device");
        return false;
    }
    return found.value();
}

std::optional<bool> FileUtilNative::present(const std::string& filename, BaseDirectory directory,
                                            const std::string& failureText,
                                            const FailCallback& onFailure) {
    const auto folder = FolderOf(directory);
    if (!folder) {
        Failure(Refusal(filename), failureText, onFailure);
        return std::nullopt;
    }
    const auto found = Store().exists(*folder, filename);
    if (!found.ok()) {
        Failure(found.message(), failureText, onFailure);
        return std::nullopt;
    }
    return found.value();
}

std::string FileUtilNative::readTextFile(const std::string& filename, BaseDirectory baseDirectory) {
    return *readBinaryFile(filename, false, {}, baseDirectory);
}

FileUtilNative::Bytes FileUtilNative::readBinaryFile(const std::string& filename, bool isAsync,
                                                     ReadCallback callback,
                                                     BaseDirectory baseDirectory,
                                                     FailCallback onFailure) {
    auto bytes = std::make_shared<std::string>();
    attempt("Attempting to read:" + filename);
    const auto there = present(filename, baseDirectory, kReadFailed, onFailure);
    if (!there) return bytes;
    if (!*there) {
        attempt("File Doesn't Exist: Aborting!");
        if (onFailure) onFailure("No file \"" + filename + "\"");
        return bytes;
    }
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        auto read = Store().read(folder, filename);
        if (!read.ok()) {
            Failure(read.message(), kReadFailed, onFailure);
            return bytes;
        }
        *bytes = std::move(read.value());
        if (callback) callback(bytes);
        return bytes;
    }
    Store().readAsync(folder, filename,
                      [bytes, callback = std::move(callback),
                       onFailure = std::move(onFailure)](platform::FileResult<std::string> read) {
                          if (!read.ok()) {
                              Failure(read.message(), kReadFailed, onFailure);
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

void FileUtilNative::saveBinaryFile(const std::string& filename, std::string contents, bool isAsync,
                                    DoneCallback callback, BaseDirectory baseDirectory,
                                    bool overwrite, FailCallback onFailure) {
    attempt("Attempting to save: " + filename);
    const auto there = present(filename, baseDirectory, kWriteFailed, onFailure);
    if (!there) return;
    if (*there) {
        if (!overwrite) {
            attempt("File Exists: Aborting!");
            return;
        }
        // The new bytes replace the old file in one step; deleting it first would leave
        // no file at all if the write were cut short.
        attempt("File Exists: Deleting Old Version");
    }
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        const auto status = Store().write(folder, filename, contents);
        if (!status.ok()) {
            Failure(status.message(), kWriteFailed, onFailure);
            return;
        }
        if (callback) callback();
        return;
    }
    Store().writeAsync(folder, filename, std::move(contents),
                       [callback = std::move(callback),
                        onFailure = std::move(onFailure)](platform::FileStatus status) {
                           if (!status.ok()) {
                               Failure(status.message(), kWriteFailed, onFailure);
                               return;
                           }
                           if (callback) callback();
                       });
}

void FileUtilNative::saveImageFile(const std::string& filename, const Bitmap& image, bool isAsync,
                                   DoneCallback callback, BaseDirectory baseDirectory,
                                   bool overwrite, FailCallback onFailure) {
    std::string png;
    try {
        png = ImageCodec::EncodePng(image);
    } catch (const std::exception& e) {
        Failure(e.what(), kWriteFailed, onFailure);
        return;
    }
    saveBinaryFile(filename, std::move(png), isAsync, std::move(callback), baseDirectory, overwrite,
                   std::move(onFailure));
}

void FileUtilNative::deleteTextFile(const std::string& filename, bool isAsync,
                                    DoneCallback callback, BaseDirectory baseDirectory,
                                    bool /*overwrite*/) {
    attempt("Attempting to delete: " + filename);
    const auto there = present(filename, baseDirectory, kDeleteFailed, {});
    if (!there || !*there) return;
    const platform::Folder folder = *FolderOf(baseDirectory);
    if (!isAsync) {
        const auto status = Store().remove(folder, filename);
        if (!status.ok()) Failure(status.message(), kDeleteFailed, {});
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
