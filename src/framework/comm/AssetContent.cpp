/*
 * Makes tagged content values through factories that set a kind and fill one matching shared
 * pointer. Bytes, Text and Sound go in with a buffer that is not null, and text() and valid() rely
 * on that when they dereference it by kind alone.
 */
#include "framework/comm/AssetContent.h"

#include <pugixml.hpp>

#include <utility>

namespace tulvane {

AssetContent AssetContent::Xml(std::shared_ptr<pugi::xml_document> document) {
    AssetContent c;
    c.kind_ = Kind::Xml;
    c.xml_ = std::move(document);
    return c;
}

AssetContent AssetContent::Image(std::shared_ptr<Bitmap> bitmap) {
    AssetContent c;
    c.kind_ = Kind::Image;
    c.bitmap_ = std::move(bitmap);
    return c;
}

AssetContent AssetContent::Bytes(std::shared_ptr<std::string> bytes) {
    AssetContent c;
    c.kind_ = Kind::Bytes;
    // A null buffer becomes a fresh empty string, so a missing sound or byte array reads as empty
    // and fails valid(), while a missing text is "" and still passes.
    c.bytes_ = bytes ? std::move(bytes) : std::make_shared<std::string>();
    return c;
}

AssetContent AssetContent::Text(std::string text) {
    AssetContent c;
    c.kind_ = Kind::Text;
    c.bytes_ = std::make_shared<std::string>(std::move(text));
    return c;
}

AssetContent AssetContent::Text(std::shared_ptr<std::string> text) {
    AssetContent c = Bytes(std::move(text));
    c.kind_ = Kind::Text;
    return c;
}

AssetContent AssetContent::Sound(std::shared_ptr<std::string> bytes) {
    AssetContent c = Bytes(std::move(bytes));
    c.kind_ = Kind::Sound;
    return c;
}

const std::string& AssetContent::text() const {
    static const std::string kEmpty;
    return kind_ == Kind::Text ? *bytes_ : kEmpty;
}

bool AssetContent::valid() const {
    if (kind_ == Kind::Bytes || kind_ == Kind::Sound) return !bytes_->empty();
    return true;
}

}  // namespace tulvane
