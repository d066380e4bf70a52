/*
 * Builds the exception either with the call stack captured at construction or with one the caller
 * supplies.
 */
#include "framework/core/debug/GameError.h"

#include "platform/runtime/Runtime.h"

namespace tulvane {

GameError::GameError(const std::string& message)
    : std::runtime_error(message), stack_(platform::Runtime::diagnostics().stackText(1)) {}

GameError::GameError(const std::string& message, std::string stack)
    : std::runtime_error(message), stack_(std::move(stack)) {}

}  // namespace tulvane
