/*
 * Builds two common object shapes and finds members by name with a linear search. Anonymous relies
 * on dynamic being true by default.
 */
#include "platform/amf/AmfObject.h"

namespace tulvane::platform::amf {

AmfObject AmfObject::Anonymous(std::vector<AmfMember> members) {
    AmfObject object;
    object.dynamicMembers = std::move(members);
    return object;
}

AmfObject AmfObject::Typed(std::string className, std::vector<AmfMember> sealed) {
    AmfObject object;
    object.className = std::move(className);
    object.dynamic = false;
    object.sealedMembers = std::move(sealed);
    return object;
}

// The result points into this object's member lists, so adding or removing members can leave it
// dangling.
const AmfValue* AmfObject::find(std::string_view name) const noexcept {
    for (const AmfMember& member : sealedMembers) {
        if (member.name == name) return &member.value;
    }
    for (const AmfMember& member : dynamicMembers) {
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

}  // namespace tulvane::platform::amf
