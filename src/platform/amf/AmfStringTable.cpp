/*
 * Finds a text's number, or enters the text, by linear probing in a table kept at most half full.
 * findOrEnter grows the table before it probes, so there is a free slot to end the search. Entries
 * are not removed, so reaching a free slot proves that the text is absent.
 */
#include "platform/amf/AmfStringTable.h"

#include <cstring>

namespace tulvane::platform::amf {

namespace {

constexpr std::size_t kFirstCapacity = 64;
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;

std::uint64_t Load64(const char* p) {
    // memcpy allows an unaligned address. The result follows the machine's byte order, so hashes
    // should not be stored or sent elsewhere.
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

std::uint64_t Load32(const char* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// Short texts (member names, codes) are the usual case: they are read in at most two
// overlapping loads, and a full final mix spreads every byte over the low bits that
// pick the slot.
std::uint32_t AmfStringTable::Hash(std::string_view text) noexcept {
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = n * kMix;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            h = (h ^ Load64(p + i)) * kMix;
            h ^= h >> 31;
        }
        // Covers the tail that the loop left, by reading the last eight bytes again: of 11 bytes
        // the loop takes 0 to 7 and this takes 3 to 10.
        h ^= Load64(p + n - 8);
    } else if (n >= 4) {
        h ^= Load32(p) << 32 | Load32(p + n - 4);
    } else if (n > 0) {
        h ^= std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
             std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
             static_cast<unsigned char>(p[n - 1]);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

std::uint32_t AmfStringTable::findOrEnter(std::string_view text) {
    // Also makes the first allocation, as 2 > 0. With 64 slots, 32 texts fit; the next call finds
    // 33 * 2 > 64 and doubles the table.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::uint32_t hash = Hash(text);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (!slot.data) {
            slot = {text.data(), static_cast<std::uint32_t>(text.size()), hash, count_++};
            return kAbsent;
        }
        if (slot.hash == hash && slot.length == text.size() &&
            std::memcmp(slot.data, text.data(), text.size()) == 0) {
            return slot.number;
        }
    }
}

void AmfStringTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstCapacity : old.size() * 2, Slot{});
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.data) continue;
        // The kept hash places the slot without reading its text again, and the old entries are
        // distinct, so only a free place is sought.
        std::size_t i = slot.hash & mask;
        while (slots_[i].data) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace tulvane::platform::amf
