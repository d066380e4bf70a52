#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/GameLoopObserver.h"
#include "framework/profile/MemoryFigures.h"
#include "framework/profile/OverlayContainer.h"
#include "framework/profile/ProfileGraph.h"
#include "framework/profile/TimeSliceGraph.h"
#include "platform/display/DisplayGroup.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// The developer overlay: frames per second, the process's memory, and per frame the
// time and the memory growth of every frame-loop callback, as four graphs. The frame
// loop, once the start-up makes this its observer, brackets every callback with start
// and stop; until a display operation or `setEnabled` switches the overlay on, those
// hooks return at their first test.
class Profile final : public GameLoopObserver {
public:
    static constexpr std::uint32_t kNoMark = 0xFFFFFFFF;

    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    static Profile& Get();

    bool enabled() const { return enabled_; }
    // Hides the existing graphs (they keep sampling) or shows them again.
    void setEnabled(bool on);
    bool inited() const;

    // All four graphs at their default places on the stage, and the overlay into root:
    // a container of the overlay, or any container of the runtime's own display list
    // (the stage above the GPU stage among them).
    void displayAll(OverlayContainer& root);
    void displayAll(platform::display::DisplayGroup& root);
    void displayFPS(const Rect& rect);
    void displayMem(const Rect& rect);
    void displayTimeSlice(const Rect& rect);
    void displayMemSlice(const Rect& rect);

    std::string getID() const { return "No ID, use stopID"; }
    void start(const std::string& id = std::string()) {
        if (enabled_) openSection(id);
    }
    void stop(const std::string& id) {
        if (enabled_) closeSection(id);
    }
    void remove(const std::string& id) {
        if (enabled_) removeSlice(id);
    }

    void callbackStarting() override { start(); }
    void callbackFinished(const std::string& name) override { stop(name); }
    void callbackRemoved(const std::string& name) override { remove(name); }

    double fps() const { return fps_; }
    ProfileGraph* fpsGraph() const { return fpsGraph_.get(); }
    ProfileGraph* memGraph() const { return memGraph_.get(); }
    TimeSliceGraph* timeSliceGraph() const { return timeSlices_.get(); }
    TimeSliceGraph* memSliceGraph() const { return memSlices_.get(); }

    // Where the memory figures come from; the process's own unless replaced.
    void setMemoryFigures(std::shared_ptr<MemoryFigures> figures);

    // Back to the state of a fresh start: no graphs, off, off the frame event. Tests
    // that display graphs call it while their platform still lives.
    static void ResetForTests();

    OverlayContainer uiRoot;

private:
    Profile();

    void displayDefaults();
    void openSection(const std::string& id);
    void closeSection(const std::string& id);
    void removeSlice(const std::string& id);
    void selfStart();
    void selfStop();
    void book(const std::string& id, std::uint32_t timeMark, std::uint32_t memoryMark);
    bool hasSliceGraph() const { return timeSlices_ || memSlices_; }

    void hookFrames();
    void unhookFrames();
    void onFrame();
    void measureFrame();

    static std::uint32_t Now();
    std::uint32_t memoryInUse() const;
    static std::uint32_t MemoryGrowth(std::uint32_t now, std::uint32_t mark);

    bool enabled_ = false;
    double fps_ = 0;
    std::int32_t previousFrame_ = 0;
    std::uint32_t timeMark_ = kNoMark;
    std::uint32_t memoryMark_ = 0;
    std::uint32_t selfTimeMark_ = kNoMark;
    std::uint32_t selfMemoryMark_ = kNoMark;
    std::unique_ptr<ProfileGraph> fpsGraph_;
    std::unique_ptr<ProfileGraph> memGraph_;
    std::unique_ptr<TimeSliceGraph> timeSlices_;
    std::unique_ptr<TimeSliceGraph> memSlices_;
    std::shared_ptr<MemoryFigures> memory_;
    platform::Signal<>* frameEvent_ = nullptr;
    platform::Signal<>::Id frameHook_ = 0;
};

}  // namespace tulvane
