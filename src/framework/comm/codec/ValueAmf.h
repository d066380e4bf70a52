#pragma once

#include <cstddef>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfValue.h"

namespace tulvane {

// Between the game's values and the values that travel in AMF messages. Bags travel as
// anonymous dynamic objects with their members in order (unset members left out, as
// in their JSON text), game objects as the bags of their public data (as in their JSON
// text), lists as dense arrays, numbers as integers when whole and
// inside 29 bits. Undefined arrives as null; dates as their milliseconds; typed
// objects as bags of their sealed then dynamic members.
class ValueAmf {
public:
    static platform::amf::AmfValue ToAmf(const Value& value);
    // The AMF 3 bytes of ToAmf(value), exactly as the AMF encoder writes them, written
    // straight from the value (its own reference tables). Throws AmfError for what the
    // encoder refuses: texts that are not UTF-8, an empty member name, lengths beyond
    // 29 bits, nesting deeper than `maxDepth`. The value must not change meanwhile.
    static std::string Encode(const Value& value,
                              std::size_t maxDepth = platform::amf::AmfLimits{}.maxDepth);
    static Value FromAmf(platform::amf::AmfValue&& value);
    static Value FromAmf(const platform::amf::AmfValue& value);
};

}  // namespace tulvane
