#pragma once

#include <string>

namespace tulvane {

// The sounds the play widgets play.
class PlaySounds {
public:
    static inline const std::string CLICK = "sfxClick";

    static void Click();
};

}  // namespace tulvane
