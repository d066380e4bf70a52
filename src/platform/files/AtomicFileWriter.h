#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files/FileStatus.h"

namespace tulvane::platform {

// Replaces a file so that it is never seen half written: the bytes go to a temporary
// file beside the target (same folder, so the rename cannot cross file systems), are
// synced to disk, and the temporary file is then renamed over the target and the
// folder synced. A crash before the rename leaves the old file as it was.
//
// Every write has a temporary file of its own (the target's name, a unique part and
// the reserved suffix), so that writers of one file at the same time, on any threads,
// cannot truncate or rename each other's bytes: the last rename wins whole. Temporary
// files that no writer of this process owns are leftovers of a crash; they are
// removed when a write into their folder next succeeds.
//
// Failures carry only the operating system's reason; the caller names the file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    // A temporary file neither committed nor discarded stays on disk, as after a
    // crash, and is cleaned like one.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // All steps; on failure the temporary file is removed and the target untouched.
    static FileStatus Write(const std::filesystem::path& target, std::string_view bytes);

    // Creates missing parent folders, writes and syncs the temporary file.
    FileStatus writeTemporary(std::string_view bytes);
    // Renames the temporary file over the target and syncs the folder.
    FileStatus commit();
    void discard();

    // Empty until writeTemporary has made the file.
    const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    int openTemporary();
    // Gives up ownership of the temporary file; `leftBehind` when it may still be there.
    void release(bool leftBehind);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool owned_ = false;
};

}  // namespace tulvane::platform
