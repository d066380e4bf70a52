#pragma once

#include <string>

namespace tulvane {

// The picture a player sees now, as a PNG file: the GPU stage drawn afresh, with the
// runtime's own display list (the splash) over it.
class FrameShot {
public:
    // False, with the reason in `error`, when there is nothing drawn or no file written.
    static bool Write(const std::string& path, std::string& error);
};

}  // namespace tulvane
