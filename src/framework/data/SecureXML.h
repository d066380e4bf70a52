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
    // What the hash's walk over a row's element finds on the way: the text of its first
    // "id" attribute ("" when none) and whether it stands alone (no "inherits" with a
    // text, no child elements).
    struct RowFacts {
        const char* id = "";
        bool standsAlone = true;
    };

    SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml);
    SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml,
              RowFacts& facts);

    // The element still hashes as it did when the guard was made; reports nothing.
    bool isValid() const;
    pugi::xml_node xml() const { return mXML; }

private:
    static std::uint32_t Hash(pugi::xml_node xml, RowFacts* facts = nullptr);

    std::shared_ptr<const pugi::xml_document> mDocument;
    pugi::xml_node mXML;
    std::uint32_t mHashed = 0;
};

}  // namespace tulvane
