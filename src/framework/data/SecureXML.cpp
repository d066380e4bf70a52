#include "framework/data/SecureXML.h"

#include <cstring>
#include <span>
#include <string>

#include "framework/core/utils/StringUtil.h"

namespace tulvane {

namespace {

// The hash never leaves the process, so any form that covers every name, attribute
// and text of the element serves; marker bytes keep "ab" + "c" apart from "a" + "bc".
void Serialise(pugi::xml_node node, std::string& out) {
    out += '<';
    out += node.name();
    for (pugi::xml_attribute attribute : node.attributes()) {
        out += '\x01';
        out += attribute.name();
        out += '\x02';
        out += attribute.value();
    }
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            Serialise(child, out);
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += '\x03';
            out += child.value();
        }
    }
    out += '>';
}

// One scratch buffer for every guard: they run one at a time on the one thread.
std::string& Scratch() {
    static std::string buffer;
    return buffer;
}

}  // namespace

SecureXML::SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml)
    : mDocument(std::move(document)), mXML(xml), mHashed(Hash(xml)) {}

bool SecureXML::isValid() const {
    return Hash(mXML) == mHashed;
}

std::uint32_t SecureXML::Hash(pugi::xml_node xml) {
    std::string& buffer = Scratch();
    buffer.clear();
    Serialise(xml, buffer);
    return StringUtil::FastHashBytes(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()));
}

}  // namespace tulvane
