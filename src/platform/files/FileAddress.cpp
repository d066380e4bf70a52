/*
 * Converts between a folder with a path and prefixed text, where the prefix alone selects the
 * folder.
 */
#include "platform/files/FileAddress.h"

namespace tulvane::platform {

// The match is case-sensitive, and a bare prefix is accepted: "storage:" gives the storage folder
// with an empty path.
std::optional<FileAddress> FileAddress::Parse(std::string_view text) {
    if (text.starts_with(kStoragePrefix))
        return FileAddress(Folder::Storage, std::string(text.substr(kStoragePrefix.size())));
    if (text.starts_with(kBundlePrefix))
        return FileAddress(Folder::Bundle, std::string(text.substr(kBundlePrefix.size())));
    return std::nullopt;
}

std::string FileAddress::Of(Folder folder, std::string_view path) {
    std::string text(folder == Folder::Storage ? kStoragePrefix : kBundlePrefix);
    text += path;
    return text;
}

}  // namespace tulvane::platform
