/*
 * Finds a named member by walking the associative part in order; the dense part is not searched.
 */
#include "platform/amf/AmfArray.h"

namespace tulvane::platform::amf {

// The result points into the array, so adding associative members may invalidate it.
const AmfValue* AmfArray::find(std::string_view name) const noexcept {
    for (const AmfMember& member : associative) {
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

}  // namespace tulvane::platform::amf
