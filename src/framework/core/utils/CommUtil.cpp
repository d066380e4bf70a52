#include "framework/core/utils/CommUtil.h"

#include "platform/runtime/Md5.h"

namespace tulvane {

std::string CommUtil::GenerateHMACFromString(std::string_view text) {
    std::string message = sKey;
    message.append(text);
    return platform::Md5::Hex(message);
}

}  // namespace tulvane
