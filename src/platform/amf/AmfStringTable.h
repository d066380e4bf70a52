#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tulvane::platform::amf {

// The writer's table of texts already written, numbered in the order they were entered.
// Open addressing over a power-of-two table: every text of a value passes through it,
// so it has to cost little more than one hash per text. Holds views: the texts must
// outlive the table.
class AmfStringTable {
public:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

    // The number of a non-empty text when it was entered before; otherwise enters it
    // under the next number and returns kAbsent.
    std::uint32_t findOrEnter(std::string_view text);
    std::uint32_t size() const noexcept { return count_; }

    // The table's hash of a text, for tables of texts kept beside it.
    static std::uint32_t Hash(std::string_view text) noexcept;

private:
    struct Slot {
        const char* data = nullptr;  // null: free
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
    };

    void grow();

    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
};

}  // namespace tulvane::platform::amf
