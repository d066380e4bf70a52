/*
 * Answers with one of two fixed texts, so even the secret's length stays out of the log.
 */
#include "platform/runtime/SecretText.h"

namespace tulvane::platform {

std::string SecretText::Mask(std::string_view secret) {
    return secret.empty() ? "(none)" : "(hidden)";
}

}  // namespace tulvane::platform
