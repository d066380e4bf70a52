#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// An AMF 3 object: an anonymous dynamic object (no class alias, members in order) or a
// typed object with a class alias, sealed members (their names travel in the traits)
// and, when dynamic, further members.
class AmfObject {
public:
    std::string className;  // the class alias; empty for an anonymous object
    bool dynamic = true;
    std::vector<AmfMember> sealedMembers;
    std::vector<AmfMember> dynamicMembers;

    // An anonymous dynamic object with these members, in this order.
    static AmfObject Anonymous(std::vector<AmfMember> members);
    // A typed object with only sealed members, in this order.
    static AmfObject Typed(std::string className, std::vector<AmfMember> sealed);

    // The first member of that name, sealed members first; null when there is none.
    const AmfValue* find(std::string_view name) const noexcept;

    friend bool operator==(const AmfObject& a, const AmfObject& b) noexcept {
        return a.className == b.className && a.dynamic == b.dynamic &&
               a.sealedMembers == b.sealedMembers && a.dynamicMembers == b.dynamicMembers;
    }
};

}  // namespace tulvane::platform::amf
