#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tulvane {

class StaticDataObject;

// The rows of one file key by id. A file brings thousands of rows that are looked up
// and stored in one go, so the rows lie side by side in the order their ids first came
// and a compact table of id hashes finds them: storing a row with a new id touches no
// other row. A row stored under an id already held replaces the earlier one in its
// place. Nothing is ever removed.
class StaticRowMap {
public:
    using Row = std::shared_ptr<StaticDataObject>;
    using value_type = std::pair<std::string, Row>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

    // Room for that many rows in all without growing.
    void reserve(std::size_t rows);
    // The row stored under the id, or end().
    const_iterator find(std::string_view id) const;
    std::size_t count(std::string_view id) const { return find(id) == end() ? 0 : 1; }
    // Stores the row under its id, replacing a row held under the same id.
    void put(Row row);

private:
    // A slot of the table: 0 when free, else the id's hash above the entry's index + 1.
    using Slot = std::uint64_t;

    static std::uint32_t HashOf(std::string_view id);
    // The slot that holds the id, or the free slot where it belongs.
    std::size_t slotFor(std::string_view id, std::uint32_t hash) const;
    void grow(std::size_t capacity);

    std::vector<value_type> mEntries;
    std::vector<Slot> mSlots;
};

}  // namespace tulvane
