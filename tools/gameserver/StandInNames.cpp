/*
 * Picks a player's display name by hashing the user id into a fixed table, so nothing has to be
 * stored. Different players can share a name, and reordering or resizing the table renames
 * players.
 */
#include "gameserver/StandInNames.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tulvane::gameserver {

namespace {

constexpr std::array<std::string_view, 16> kNames = {
    "Amelia Hart",  "Noah Bell",     "Olivia Reed",  "Liam Fisher",   "Sophie Lane", "Ethan Brooks",
    "Grace Porter", "Lucas Wren",    "Isla Morgan",  "Oscar Hale",    "Ruby Castle", "Henry Marsh",
    "Chloe Avery",  "Jack Holloway", "Mia Sterling", "Leo Whitfield",
};

// FNV-1a: the same name for a player on every run and every machine.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Without the cast a byte above 127 could be sign-extended where char is signed, and the
        // hash would differ between machines.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::string StandInNames::Of(const std::string& userId) {
    return std::string(kNames[Hash(userId) % kNames.size()]);
}

}  // namespace tulvane::gameserver
