#include "framework/data/SecureXML.h"

#include <cstring>

namespace tulvane {

namespace {

// The hash never leaves the process, so any form that covers every name, attribute and
// text of the element serves; marker bytes keep "ab" + "c" apart from "a" + "bc". The
// pieces are hashed where they lie, eight bytes a step: every row of the static data
// is guarded as it loads. Names and the element's shape go into one lane, values and
// texts into another: each step waits on its own lane only. Both lanes take their pieces
// in order and both mark where elements begin and end, so the i-th name still meets the
// i-th value and every piece keeps its element.
class PieceHash {
public:
    enum Lane { Names = 0, Values = 1 };

    // The element's bounds go into both lanes: a value or text keeps its place among them.
    void put(char marker) {
        h_[Names] = Mix(h_[Names], static_cast<unsigned char>(marker));
        h_[Values] = Mix(h_[Values], static_cast<unsigned char>(marker));
    }
    void put(Lane lane, char marker, const char* text) {
        put(lane, marker, text, std::strlen(text));
    }
    void put(Lane lane, char marker, const char* text, std::size_t length) {
        std::uint64_t h = Mix(
            h_[lane], static_cast<std::uint64_t>(length) << 8 | static_cast<unsigned char>(marker));
        std::size_t i = 0;
        // Two lanes side by side for longer texts: each step waits on its own lane only.
        if (length >= 16) {
            std::uint64_t other = h ^ 0x452821E638D01377ull;
            for (; i + 16 <= length; i += 16) {
                h = Mix(h, Load<std::uint64_t>(text + i));
                other = Mix(other, Load<std::uint64_t>(text + i + 8));
            }
            h = Mix(h, other);
        }
        for (; i + 8 <= length; i += 8) h = Mix(h, Load<std::uint64_t>(text + i));
        // The last bytes in loads that overlap what came before, never past the text:
        // the length went in first, so no two texts end alike by accident.
        if (i < length) {
            if (length >= 8) {
                h = Mix(h, Load<std::uint64_t>(text + length - 8));
            } else if (length >= 4) {
                h = Mix(h, Load<std::uint32_t>(text) |
                               static_cast<std::uint64_t>(Load<std::uint32_t>(text + length - 4))
                                   << 32);
            } else {
                const auto at = [text](std::size_t k) {
                    return static_cast<std::uint64_t>(static_cast<unsigned char>(text[k]));
                };
                h = Mix(h, at(0) | at(length / 2) << 8 | at(length - 1) << 16);
            }
        }
        h_[lane] = h;
    }
    std::uint32_t value() const {
        std::uint64_t h = Mix(h_[Names], h_[Values]);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return static_cast<std::uint32_t>(h);
    }

private:
    template <class Word>
    static std::uint64_t Load(const char* p) {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }

    std::uint64_t h_[2] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
};

void Serialise(pugi::xml_node node, PieceHash& out, SecureXML::RowFacts* facts) {
    out.put('<');
    out.put(PieceHash::Names, '<', node.name());
    bool idSeen = false;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        const char* value = attribute.value();
        const std::size_t nameLength = std::strlen(name);
        out.put(PieceHash::Names, '\x01', name, nameLength);
        out.put(PieceHash::Values, '\x02', value);
        if (!facts) continue;
        // The names' lengths are known: most are told apart from these two by it.
        if (!idSeen && nameLength == 2 && name[0] == 'i' && name[1] == 'd') {
            facts->id = value;
            idSeen = true;
        } else if (value[0] != '\0' && nameLength == 8 && std::memcmp(name, "inherits", 8) == 0) {
            facts->standsAlone = false;
        }
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_element) {
            if (facts) facts->standsAlone = false;
            Serialise(child, out, nullptr);
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            out.put(PieceHash::Values, '\x03', child.value());
        }
    }
    out.put('>');
}

}  // namespace

SecureXML::SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml)
    : mDocument(std::move(document)), mXML(xml), mHashed(Hash(xml)) {}

SecureXML::SecureXML(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node xml,
                     RowFacts& facts)
    : mDocument(std::move(document)), mXML(xml), mHashed(Hash(xml, &facts)) {}

bool SecureXML::isValid() const {
    return Hash(mXML) == mHashed;
}

std::uint32_t SecureXML::Hash(pugi::xml_node xml, RowFacts* facts) {
    PieceHash hash;
    Serialise(xml, hash, facts);
    return hash.value();
}

}  // namespace tulvane
