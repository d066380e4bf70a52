#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files/FileStatus.h"

namespace tulvane::platform {

// Replaces a file so that it is never seen half written: the bytes go to a temporary
// file beside the target (same folder, so the rename cannot cross file systems), are
// synced to disk, and the temporary file is then renamed over the target and the
// folder synced. A crash before the rename leaves the old file as it was; the
// leftover temporary file is replaced by the next write of the same target.
//
// Failures carry only the operating system's reason; the caller names the file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);

    // All steps; on failure the temporary file is removed and the target untouched.
    static FileStatus Write(const std::filesystem::path& target, std::string_view bytes);

    // Creates missing parent folders, writes and syncs the temporary file.
    FileStatus writeTemporary(std::string_view bytes);
    // Renames the temporary file over the target and syncs the folder.
    FileStatus commit();
    void discard();

    const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace tulvane::platform
