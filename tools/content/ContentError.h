#pragma once

#include <stdexcept>
#include <string>

namespace tulvane::content {

// A fault in a content source: where it is (file, line, and the symbol being read, when
// there is one) and what is wrong.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, int line, const std::string& symbol,
                 const std::string& message);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& symbol() const { return symbol_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string symbol_;
    std::string message_;
};

}  // namespace tulvane::content
