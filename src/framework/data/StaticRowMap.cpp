/*
 * Keeps rows in a vector and finds them through an open-addressed table of slots, each packing an
 * id hash with an entry position. Both find and put rely on slotFor, which needs a free slot to
 * stop at; put grows the table first to guarantee one. Growing moves only slots, never rows.
 */
#include "framework/data/StaticRowMap.h"

#include <functional>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

namespace {

// At most half the slots are taken, so a probe soon finds a free one.
std::size_t SlotsFor(std::size_t rows) {
    // The size stays a power of two, which the masks need: 9 rows want 18 slots and get 32.
    std::size_t slots = 16;
    while (slots < rows * 2) slots *= 2;
    return slots;
}

}  // namespace

std::uint32_t StaticRowMap::HashOf(std::string_view id) {
    const std::size_t hash = std::hash<std::string_view>{}(id);
    return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
}

void StaticRowMap::reserve(std::size_t rows) {
    mEntries.reserve(rows);
    if (SlotsFor(rows) > mSlots.size()) grow(SlotsFor(rows));
}

std::size_t StaticRowMap::slotFor(std::string_view id, std::uint32_t hash) const {
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = mSlots[at];
        if (slot == 0) return at;
        // Comparing hashes first avoids reading the entry for most other ids.
        if (static_cast<std::uint32_t>(slot >> 32) == hash &&
            mEntries[static_cast<std::uint32_t>(slot) - 1].first == id)
            return at;
    }
}

StaticRowMap::const_iterator StaticRowMap::find(std::string_view id) const {
    // An empty table has no slot to probe.
    if (mSlots.empty()) return end();
    const Slot slot = mSlots[slotFor(id, HashOf(id))];
    if (slot == 0) return end();
    return begin() + static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(slot) - 1);
}

void StaticRowMap::put(Row row) {
    const std::string& id = row->id();
    // Must come before the slot reference is taken, since growing replaces the table.
    if ((mEntries.size() + 1) * 2 > mSlots.size()) grow(SlotsFor(mEntries.size() + 1));
    const std::uint32_t hash = HashOf(id);
    Slot& slot = mSlots[slotFor(id, hash)];
    if (slot != 0) {
        mEntries[static_cast<std::uint32_t>(slot) - 1].second = std::move(row);
        return;
    }
    mEntries.emplace_back(id, std::move(row));
    // The size after adding is the index plus 1, so a taken slot is never 0.
    slot = static_cast<Slot>(hash) << 32 | static_cast<Slot>(mEntries.size());
}

void StaticRowMap::grow(std::size_t capacity) {
    std::vector<Slot> old(capacity, 0);
    old.swap(mSlots);
    const std::size_t mask = mSlots.size() - 1;
    for (const Slot slot : old) {
        if (slot == 0) continue;
        // The stored hash is enough, as the ids are known to differ.
        std::size_t at = static_cast<std::uint32_t>(slot >> 32) & mask;
        while (mSlots[at] != 0) at = (at + 1) & mask;
        mSlots[at] = slot;
    }
}

}  // namespace tulvane
