#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Folder.h"

namespace tulvane::platform {

// The text form of a file in one of the application's folders, for places that hold
// urls: "storage:" or "bundle:" followed by the path relative to that folder, e.g.
// "storage:xml/strings.xml". Keeps absolute paths out of keys and manifests.
class FileAddress {
public:
    static constexpr std::string_view kStoragePrefix = "storage:";
    static constexpr std::string_view kBundlePrefix = "bundle:";

    FileAddress(Folder folder, std::string path) : folder_(folder), path_(std::move(path)) {}

    // The folder and path of an address; none when the text is not an address.
    // The path is not checked here: the file store refuses bad paths.
    static std::optional<FileAddress> Parse(std::string_view text);
    static std::string Of(Folder folder, std::string_view path);

    Folder folder() const { return folder_; }
    const std::string& path() const { return path_; }
    std::string text() const { return Of(folder_, path_); }

private:
    Folder folder_;
    std::string path_;
};

}  // namespace tulvane::platform
