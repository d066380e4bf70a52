#pragma once

#include <filesystem>
#include <string>

namespace tulvane::gameserver {

// The signing key from its file, read exactly as the client reads it: the whole text
// with its line ends at the end removed.
class SigningKeyFile {
public:
    // Throws std::runtime_error when the file cannot be read or holds no key.
    static std::string Read(const std::filesystem::path& file);
};

}  // namespace tulvane::gameserver
