#pragma once

#include <string_view>

namespace tulvane::platform {

// The application's own folders. Storage is private and writable; the bundle holds
// what shipped with the application and is read-only.
enum class Folder { Storage, Bundle };

constexpr std::string_view FolderName(Folder folder) {
    return folder == Folder::Storage ? "storage" : "bundle";
}

}  // namespace tulvane::platform
