/*
 * Puts the message and offset into the what() text: "x" at 12 reads "AMF: x (byte 12)".
 */
#include "platform/amf/AmfError.h"

namespace tulvane::platform::amf {

AmfError::AmfError(const std::string& message, std::size_t offset)
    : std::runtime_error("AMF: " + message + " (byte " + std::to_string(offset) + ")"),
      offset_(offset) {}

}  // namespace tulvane::platform::amf
