#include "framework/data/SecureXML.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "framework/core/utils/StringUtil.h"

namespace tulvane {

namespace {

// One scratch buffer for every guard: they run one at a time on the one thread. Each
// piece goes in with its marker byte in one step, as an element has many short texts.
class Scratch {
public:
    static Scratch& Shared() {
        static Scratch buffer;
        return buffer;
    }

    void clear() { size_ = 0; }
    void put(char marker) {
        *room(1) = marker;
        ++size_;
    }
    void put(char marker, const char* text) {
        const std::size_t length = std::strlen(text);
        char* at = room(length + 1);
        *at = marker;
        std::memcpy(at + 1, text, length);
        size_ += length + 1;
    }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), size_};
    }

private:
    char* room(std::size_t count) {
        if (size_ + count > bytes_.size())
            bytes_.resize(std::max(2 * bytes_.size(), size_ + count));
        return bytes_.data() + size_;
    }

    std::vector<char> bytes_ = std::vector<char>(4096);
    std::size_t size_ = 0;
};

// The hash never leaves the process, so any form that covers every name, attribute
// and text of the element serves; marker bytes keep "ab" + "c" apart from "a" + "bc".
void Serialise(pugi::xml_node node, Scratch& out) {
    out.put('<', node.name());
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        out.put('\x01', attribute.name());
        out.put('\x02', attribute.value());
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_element) {
            Serialise(child, out);
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            out.put('\x03', child.value());
        }
    }
    out.put('>');
}

}  // namespace

SecureXML::SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml)
    : mDocument(std::move(document)), mXML(xml), mHashed(Hash(xml)) {}

bool SecureXML::isValid() const {
    return Hash(mXML) == mHashed;
}

std::uint32_t SecureXML::Hash(pugi::xml_node xml) {
    Scratch& buffer = Scratch::Shared();
    buffer.clear();
    Serialise(xml, buffer);
    return StringUtil::FastHashBytes(buffer.bytes());
}

}  // namespace tulvane
