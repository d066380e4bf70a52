#pragma once

namespace tulvane {

// The volume and pan that a play starts with. An effect given one keeps its pan; its
// volume is always replaced by the scaled volume of the play.
struct SoundTransform {
    double volume = 1;
    double pan = 0;
};

}  // namespace tulvane
