#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/PointerEvent.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// Taps named display objects of the GPU stage in turn, each once it has shown for a
// moment, so that a run without a person at the screen can go through the screens. An
// object that never shows is passed over once one of the few after it shows.
//
// Announced, the taps are left to whoever drives the window: each object's stage
// position is printed ("Ready PATH at X,Y") once it has settled, and the next object
// is looked for after a real tap has come. A path marked "?" is only pictured.
//
// A screen that comes in one of several forms (a visit drawn as either mini-game) is
// met by alternatives, "PATH|PATH...": the first of them in their order that shows is
// taken once it has settled, and named alone in what is printed. The entries right after it that
// carry a branch mark, "N:", go on only when the Nth alternative came; the others are dropped.
//
// A screen that comes back an unknown number of times (a pick that may be wrong, and
// its result) is met by repeated entries, "*PATH": a run of them is taken in turn for as
// long as their objects keep coming, and left once an entry after the run is taken.
class ScriptedTaps {
public:
    // Frames an object shows before it is tapped, so that its intro has played.
    static constexpr int SETTLE_FRAMES = 45;
    // How many paths after the next one (after the run of repeated entries it begins)
    // may be taken when they show first.
    static constexpr std::size_t LOOK_AHEAD = 2;
    // The frame of the shot of the start (the splash), when shots are asked for.
    static constexpr std::uint64_t START_SHOT_FRAME = 20;
    // A path with this first character is pictured, not tapped, this many frames after
    // it shows.
    static constexpr char LOOK_ONLY = '?';
    static constexpr int LOOK_FRAMES = 4;
    static constexpr char ALTERNATIVE = '|';
    static constexpr char BRANCH_MARK = ':';
    static constexpr char REPEATED = '*';

    struct Options {
        bool announce = false;
        // A folder for a PNG of the frame at the start and with each tap or
        // announcement; empty: none.
        std::string shotsDir;
    };

    ScriptedTaps(platform::FrameLoop& loop, platform::Stage& stage, std::vector<std::string> paths,
                 Options options);
    ~ScriptedTaps();
    ScriptedTaps(const ScriptedTaps&) = delete;
    ScriptedTaps& operator=(const ScriptedTaps&) = delete;

private:
    void onFrame();
    void onPointer(const platform::PointerEvent& event);
    void shot(const std::string& path);
    // Keeps, of the marked entries after `taken`, those of its alternative `chosen`
    // (1-based), unmarked.
    void takeBranch(std::size_t taken, std::size_t chosen);

    platform::FrameLoop& loop_;
    platform::Stage& stage_;
    std::vector<std::string> paths_;
    Options options_;
    std::size_t next_ = 0;
    // The path that is showing and waits for its tap; the count of paths when none.
    std::size_t waiting_ = static_cast<std::size_t>(-1);
    // Which of the waiting path's alternatives is showing.
    std::size_t waitingAlternative_ = 0;
    int shownFor_ = 0;
    // The announced path whose real tap is awaited, or none.
    bool announced_ = false;
    std::uint64_t frames_ = 0;
    int shots_ = 0;
    platform::Signal<>::Id hook_ = 0;
    platform::Signal<const platform::PointerEvent&>::Id pointerHook_ = 0;
};

}  // namespace tulvane
