#pragma once

namespace tulvane {

// The tables that the game's row classes keep for the whole process (the tag table per
// game type, the items per category, the prepared quote lines, the highest story step
// and the sources handed in by the start-up). No restart clears them; tests do.
class StaticRowCaches {
public:
    static void ResetForTests();
};

}  // namespace tulvane
