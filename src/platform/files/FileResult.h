#pragma once

#include <utility>

#include "platform/files/FileStatus.h"

namespace tulvane::platform {

// A value read from a file, or the status that says why there is none.
template <class T>
class FileResult {
public:
    FileResult(T value) : value_(std::move(value)) {}
    FileResult(FileStatus failure) : status_(std::move(failure)) {}

    bool ok() const { return status_.ok(); }
    const FileStatus& status() const { return status_; }
    FileError error() const { return status_.error(); }
    const std::string& message() const { return status_.message(); }
    // Meaningful only when ok().
    const T& value() const { return value_; }
    T& value() { return value_; }

private:
    T value_{};
    FileStatus status_;
};

}  // namespace tulvane::platform
