#pragma once

#include <stdexcept>
#include <string>

namespace tulvane {

// The program's own exception: a message and the call stack where it was made.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message);
    GameError(const std::string& message, std::string stack);
    // Empty where the platform gives no stack.
    const std::string& stack() const noexcept { return stack_; }

private:
    std::string stack_;
};

}  // namespace tulvane
