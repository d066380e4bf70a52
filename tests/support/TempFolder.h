#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tulvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tulvane-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const {
        return path_ / std::string(relative);
    }

    // Plain writes and reads for setting up and checking, beside the code under test.
    void put(std::string_view relative, std::string_view bytes) const {
        const auto file = *this / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string get(std::string_view relative) const {
        std::ifstream in(*this / relative, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool has(std::string_view relative) const { return std::filesystem::exists(*this / relative); }

private:
    std::filesystem::path path_;
};

}  // namespace tulvane::testing
