#pragma once

#include <cstddef>

namespace tulvane::gameserver {

// What the server keeps of the log records sent without a live session, whose sender is
// only who they claim to be: the newest ones, at most `rows` of them and `bytes` of their
// texts together, each text cut to `textBytes` first.
struct ClientLogBounds {
    std::size_t rows = 1000;
    std::size_t bytes = std::size_t{1} << 20;
    std::size_t textBytes = 8192;
};

}  // namespace tulvane::gameserver
