#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/native/Bitmap.h"
#include "platform/files/FileStore.h"

namespace tulvane {

// Reads, writes and deletes files in the application's own folders through the
// program's file store (platform::FileStore::Default()). Names are relative to the
// base directory; a name that would leave it is refused like any failure.
//
// Only the application folder (read-only) and its private storage are served: the
// other directories are outside what the application may touch, and every operation
// on them fails. A failure is traced; the done callback does not come, and the
// optional failure callback gets the reason. Every callback of an asynchronous call,
// failures included, comes on a later turn through the file store's completions, never
// inside the call.
class FileUtilNative : public Singleton {
    TULVANE_SINGLETON(FileUtilNative, Singleton)

public:
    enum BaseDirectory {
        DIR_APP,
        DIR_APP_STORAGE,
        DIR_CACHE,
        DIR_DESKTOP,
        DIR_DOCUMENTS,
        DIR_USER
    };

    using Bytes = std::shared_ptr<std::string>;
    using ReadCallback = std::function<void(const Bytes&)>;
    using DoneCallback = std::function<void()>;
    using FailCallback = std::function<void(const std::string& reason)>;

    explicit FileUtilNative(Token token) : Singleton(token) {}
    static FileUtilNative& Get() { return Singleton::Get<FileUtilNative>(); }

    bool exists(const std::string& filename, BaseDirectory baseDirectory = DIR_APP_STORAGE);
    std::string readTextFile(const std::string& filename,
                             BaseDirectory baseDirectory = DIR_APP_STORAGE);
    // Asynchronously the returned bytes are empty at first and filled in when the read
    // has finished, before the callback runs.
    Bytes readBinaryFile(const std::string& filename, bool isAsync = false,
                         ReadCallback callback = {}, BaseDirectory baseDirectory = DIR_APP_STORAGE,
                         FailCallback onFailure = {});
    void saveTextFile(const std::string& filename, const std::string& contents,
                      bool isAsync = false, DoneCallback callback = {},
                      BaseDirectory baseDirectory = DIR_APP_STORAGE, bool overwrite = true,
                      FailCallback onFailure = {});
    // The file is replaced as a whole: a reader sees the old bytes or the new ones. A
    // synchronous save waits for the file operations asked before it and comes after
    // them.
    void saveBinaryFile(const std::string& filename, std::string contents, bool isAsync = false,
                        DoneCallback callback = {}, BaseDirectory baseDirectory = DIR_APP_STORAGE,
                        bool overwrite = true, FailCallback onFailure = {});
    // Encodes the bitmap as PNG, then saves the bytes; asynchronously both happen off
    // the main thread, on a copy of the pixels taken in the call.
    void saveImageFile(const std::string& filename, const Bitmap& image, bool isAsync = false,
                       DoneCallback callback = {}, BaseDirectory baseDirectory = DIR_APP_STORAGE,
                       bool overwrite = true, FailCallback onFailure = {});
    // A synchronous delete does not call back; `overwrite` has no effect.
    void deleteTextFile(const std::string& filename, bool isAsync = false,
                        DoneCallback callback = {}, BaseDirectory baseDirectory = DIR_APP_STORAGE,
                        bool overwrite = true);

private:
    static std::optional<platform::Folder> FolderOf(BaseDirectory directory);
    static std::string Refusal(const std::string& filename);
    void attempt(const std::string& text);
    // The failure callback, at once or (asynchronous calls) on a later turn.
    static void CallFailure(const FailCallback& onFailure, const std::string& reason, bool isAsync);
    // Traces the failure and calls back: at once for a synchronous call, on a later
    // turn for an asynchronous one.
    static void Failure(const std::string& reason, const std::string& what,
                        const FailCallback& onFailure, bool isAsync);
    // Whether the file is there, or why that cannot be told (refused folder or path,
    // failed check).
    static platform::FileResult<bool> Presence(const std::string& filename,
                                               BaseDirectory directory);
    // The checks before a save; false when it is not to go ahead (failure reported).
    bool maySave(const std::string& filename, BaseDirectory directory, bool overwrite, bool isAsync,
                 const FailCallback& onFailure);
    static platform::FileStore::Done WriteDone(DoneCallback callback, FailCallback onFailure);
};

}  // namespace tulvane
