#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

namespace tulvane {

// A light guard against changes to one XML element in memory: the hash of the
// element's serialised form, taken when the guard is made. It keeps the element's
// document alive for as long as it holds the element.
class SecureXML {
public:
    SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml);

    // The element still hashes as it did when the guard was made; reports nothing.
    bool isValid() const;
    pugi::xml_node xml() const { return mXML; }

private:
    static std::uint32_t Hash(pugi::xml_node xml);

    std::shared_ptr<const pugi::xml_document> mDocument;
    pugi::xml_node mXML;
    std::uint32_t mHashed = 0;
};

}  // namespace tulvane
