#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// What one gateway call carries of its session block, written in one walk over it:
// the JSON text that is signed, the block's AMF 3 bytes (the call's first argument)
// and the AMF 3 bytes of the block's parameter member with tables of their own (the
// second argument). The same texts as CompatibilityUtil::JSONEncode(block),
// ValueAmf::Encode(block) and ValueAmf::Encode(block[parametersKey]): a batch of
// records is read once for all three, not three times.
class CallWriter {
public:
    // Throws GameError, as JSONEncode does, for a block that JSON cannot hold.
    CallWriter(const Value& block, std::string_view parametersKey);

    const std::string& json() const { return json_; }
    // Each throws AmfError, as ValueAmf::Encode does, for a block that AMF cannot hold
    // (the refusal that the block's own bytes meet first).
    const std::string& blockBytes() const;
    const std::string& parametersBytes() const;

private:
    std::string json_;
    std::string block_;
    std::string parameters_;
    std::exception_ptr refusal_;
};

}  // namespace tulvane
