#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvex/vell/MappedInstance.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuTextLabel.h"

namespace tulvane::testing {

// Every layout package the build made, read as the game reads packages (the embedded
// boot package and the layout packages of the content tool), with the bitmap fonts the
// build drew, so that every generated layout class can be built, measured and drawn.
class LayoutWorld {
public:
    using Factory = std::function<std::shared_ptr<orvex::MappedInstance>()>;
    struct Layout {
        std::string className;
        Factory make;
    };

    // The folders are those of the build: the boot package's, the content tool's
    // packages' and the bitmap fonts'.
    LayoutWorld(const std::string& stfDir, const std::string& packageDir,
                const std::string& fontDir);
    ~LayoutWorld();
    LayoutWorld(const LayoutWorld&) = delete;
    LayoutWorld& operator=(const LayoutWorld&) = delete;

    // Every generated layout class of every package, by class name.
    static std::vector<Layout> Layouts();
    // What went wrong while loading (a package or font that did not read).
    const std::vector<std::string>& problems() const { return problems_; }

    // Puts every clip of the layout on the frame its screen shows once it has come in:
    // the end of an "in" segment ("in", "popupIn", "bubbleIn", "timerIn", "ready"), the
    // last frame of a staged result, three hearts of a hearts clip, the stop of a clip
    // played from frame 1, else frame 1.
    static void PoseShown(platform::gpu::GpuNode& node);
    // Places every stage-aligned group of the frames shown for a stage of that many
    // pixels (at a UI scale of 1, as the game shows layouts up to 920 x 1380).
    static void PlaceForStage(platform::gpu::GpuNode& node, int width, int height);
    // Every text label of the layout on any frame of its clips, with its mapped name
    // (empty when unmapped); the clips are left on frame 1.
    static std::vector<std::pair<std::string, std::shared_ptr<platform::gpu::GpuTextLabel>>>
    TextLabels(orvex::MappedInstance& layout);

private:
    void loadPackages(const std::string& stfDir, const std::string& packageDir);
    void loadFonts(const std::string& fontDir);

    platform::FakePlatform platform_;
    std::vector<std::string> problems_;
};

}  // namespace tulvane::testing
