/*
 * Names the byte that opens an AMF 3 value and tells a reader how to go on.
 */
#pragma once

#include <cstdint>

namespace tulvane::platform::amf {

// Type markers of AMF 3 values.
enum class Amf3Marker : std::uint8_t {
    // Undefined, Null, False and True are complete in this one byte; no data follows them.
    Undefined = 0x00,
    Null = 0x01,
    False = 0x02,
    True = 0x03,
    Integer = 0x04,
    Double = 0x05,
    String = 0x06,
    XmlDocument = 0x07,
    Date = 0x08,
    Array = 0x09,
    Object = 0x0A,
    Xml = 0x0B,
    ByteArray = 0x0C,
    VectorInt = 0x0D,
    VectorUint = 0x0E,
    VectorDouble = 0x0F,
    VectorObject = 0x10,
    Dictionary = 0x11,
};

}  // namespace tulvane::platform::amf
