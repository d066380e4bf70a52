#include "framework/data/SecureXML.h"

#include <cstdint>
#include <cstring>

namespace tulvane {

namespace {

// The hash never leaves the process, so any form that covers every name, attribute and
// text of the element serves. Every row of the static data is guarded as it loads, so
// each piece (a name, a value, a text) is hashed on its own, eight bytes a step where it
// lies, with its kind first and the count of its last bytes in its last step: the pieces
// of one element do not wait on each other. Only folding the pieces into the element's
// hash is a chain, one step a piece (an attribute's name and value make one), in
// document order with the element's bounds among them: a piece that moves, or swaps
// with another, changes the hash, and the counts keep "ab" + "c" apart from "a" + "bc".
constexpr std::uint64_t kFactor = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;

enum Kind : unsigned char { ElementStart = 1, Name, Value, Text, ElementEnd };

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kFactor;
    return h ^ (h >> 29);
}

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uintptr_t kPage = 4096;

// The index of the lowest zero byte of the word, 8 when it has none (above the lowest
// zero byte the mask may be wrong, never below it).
inline unsigned ZeroByte(std::uint64_t word) {
    const std::uint64_t zeros = (word - kLowBits) & ~word & kHighBits;
    return zeros ? static_cast<unsigned>(__builtin_ctzll(zeros)) / 8 : 8;
}

// Eight bytes of a text ended by a zero, from the address on, in one load: the bytes
// after the end that it may take lie on the page of the text, which is there to read,
// and never reach a result. Where the eight bytes would reach into the next page, only
// those up to the end are read, one at a time, and zeros stand for the rest.
__attribute__((no_sanitize("address"))) inline std::uint64_t WordAt(const char* at) {
    if ((reinterpret_cast<std::uintptr_t>(at) & (kPage - 1)) <= kPage - 8) {
        std::uint64_t word;
        __builtin_memcpy(&word, at, sizeof word);
        return word;
    }
    std::uint64_t word = 0;
    for (unsigned k = 0; k < 8 && at[k] != '\0'; ++k)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[k])) << (8 * k);
    return word;
}

// A text ended by a zero, eight bytes a step, found to its end in the same loads that
// hash it; the last step takes the last bytes with their count. The length, when asked
// for, is told on the way.
inline std::uint64_t Piece(Kind kind, const char* text, std::size_t* lengthOut = nullptr) {
    std::uint64_t h = kSeed + kind * 0x13198A2E03707344ull;
    for (std::size_t i = 0;; i += 8) {
        const std::uint64_t word = WordAt(text + i);
        const unsigned last = ZeroByte(word);
        if (last < 8) {
            if (lengthOut) *lengthOut = i + last;
            const std::uint64_t bytes = last ? word & (~0ull >> (64 - 8 * last)) : 0;
            return Mix(h, bytes | static_cast<std::uint64_t>(last) << 56);
        }
        h = Mix(h, word);
    }
}

// An attribute's name and value in one step; the value turned, so that the two are not
// interchangeable.
inline std::uint64_t Attribute(std::uint64_t name, std::uint64_t value) {
    return Mix(name, value << 31 | value >> 33);
}

std::uint64_t Fold(pugi::xml_node node, std::uint64_t h, SecureXML::RowFacts* facts) {
    h = Mix(h, Piece(ElementStart, node.name()));
    bool idSeen = false;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        const char* value = attribute.value();
        std::size_t nameLength = 0;
        const std::uint64_t namePiece = Piece(Name, name, &nameLength);
        h = Mix(h, Attribute(namePiece, Piece(Value, value)));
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
            h = Fold(child, h, nullptr);
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            h = Mix(h, Piece(Text, child.value()));
        }
    }
    return Mix(h, ElementEnd);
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
    std::uint64_t h = Fold(xml, kSeed, facts);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

}  // namespace tulvane
