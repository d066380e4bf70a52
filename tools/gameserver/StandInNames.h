#pragma once

#include <string>

namespace tulvane::gameserver {

// The names players go by on the stand-in's social network, which has no profiles of
// its own: each player is given one of a few sample names, the same one every time, by
// the player's user id.
class StandInNames {
public:
    static std::string Of(const std::string& userId);
};

}  // namespace tulvane::gameserver
