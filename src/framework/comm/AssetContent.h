#pragma once

#include <memory>
#include <string>

#include "framework/native/Bitmap.h"

namespace pugi {
class xml_document;
}

namespace tulvane {

// What the asset manager holds for one url: an XML document, a bitmap, raw bytes, a
// text, or the encoded bytes of a sound (decoded by the sound's user). Copies share
// the one document, bitmap or byte array, so clearing the bytes through one copy
// frees them for every holder.
class AssetContent {
public:
    enum class Kind { None, Xml, Image, Bytes, Text, Sound };

    AssetContent() = default;
    static AssetContent Xml(std::shared_ptr<pugi::xml_document> document);
    static AssetContent Image(std::shared_ptr<Bitmap> bitmap);
    static AssetContent Bytes(std::shared_ptr<std::string> bytes);
    static AssetContent Text(std::string text);
    // A text held in a buffer that others may share (none reads as empty).
    static AssetContent Text(std::shared_ptr<std::string> text);
    static AssetContent Sound(std::shared_ptr<std::string> bytes);

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::None; }
    const std::shared_ptr<pugi::xml_document>& xml() const { return xml_; }
    const std::shared_ptr<Bitmap>& bitmap() const { return bitmap_; }
    // The bytes of raw data and sounds, the characters of a text; null otherwise.
    const std::shared_ptr<std::string>& bytes() const { return bytes_; }
    // The characters of a text; "" for other kinds.
    const std::string& text() const;

    // Whether it may be handed out: not an empty byte array, not a sound without bytes.
    bool valid() const;

private:
    Kind kind_ = Kind::None;
    std::shared_ptr<pugi::xml_document> xml_;
    std::shared_ptr<Bitmap> bitmap_;
    std::shared_ptr<std::string> bytes_;
};

}  // namespace tulvane
