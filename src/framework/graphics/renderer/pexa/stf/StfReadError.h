#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tulvane {

// Why a package could not be read, with how far the read got: the progress name of
// the last step done and the read position in the package bytes.
class StfReadError : public std::runtime_error {
public:
    enum Code {
        ENDS_EARLY = 1,          // the data ends inside a field
        BAD_LENGTH = 2,          // a length or count below 0 or running past the end
        NOT_INFLATABLE = 3,      // the wrapped descriptions are no whole zlib stream
        TOO_LARGE = 4,           // the wrapped descriptions inflate beyond the cap
        NOT_XML = 5,             // a description is not well-formed XML
        ATLAS_INDEX = 6,         // an image without an atlas description
        UNSUPPORTED_FORMAT = 7,  // GPU texture data: only PNG images are read
        NOT_PNG = 8,             // image bytes that are no PNG file or too large a one
        NO_DATA = 9,             // nothing stored under the key
    };

    StfReadError(Code code, const std::string& detail, std::string progress, std::size_t position)
        : std::runtime_error(detail),
          code_(code),
          progress_(std::move(progress)),
          position_(position) {}

    Code code() const { return code_; }
    const std::string& progress() const { return progress_; }
    std::size_t position() const { return position_; }

private:
    Code code_;
    std::string progress_;
    std::size_t position_;
};

}  // namespace tulvane
