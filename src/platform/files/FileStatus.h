#pragma once

#include <string>
#include <utility>

namespace tulvane::platform {

enum class FileError {
    None,
    Refused,   // the path would leave its folder, or is not a plain relative path
    NotFound,  // no such file
    ReadOnly,  // the folder cannot be written
    Io,        // the operating system failed the operation
};

// The outcome of a file operation: success, or an error kind with a message that
// names the file and the reason.
class FileStatus {
public:
    FileStatus() = default;
    static FileStatus Failure(FileError error, std::string message) {
        FileStatus status;
        status.error_ = error;
        status.message_ = std::move(message);
        return status;
    }

    bool ok() const { return error_ == FileError::None; }
    FileError error() const { return error_; }
    const std::string& message() const { return message_; }

private:
    FileError error_ = FileError::None;
    std::string message_;
};

}  // namespace tulvane::platform
