#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "orvex/NamedChildren.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/runtime/Signal.h"

namespace tulvane::orvex {

// A group of clip data that keeps its place relative to an edge or the centre of the
// stage, and may grow or shrink with the stage. Its children can be reached by the
// names they were registered under.
//
// Layouts are authored for the design stage of DESIGN_WIDTH x DESIGN_HEIGHT and shown
// in a UI layer scaled by the GPU manager's UI scale factor, so the stage measures
// (stage pixels / UI scale) in a layout's units. The group is placed for a stage of W x
// H such units:
//
//   hAlign "left"   keeps its authored distance from the left edge    (anchor 0)
//          "center" keeps its authored distance from the middle       (anchor W / 2)
//          "right"  keeps its authored distance from the right edge   (anchor W)
//   vAlign "top", "center", "bottom" likewise, with the anchors 0, H / 2 and H.
//   Any other text (the empty one included) keeps the authored place on that axis.
//
//   stageScale "fit"    scales it by min(W / DESIGN_WIDTH, H / DESIGN_HEIGHT)
//              "fill"   by the larger of the two
//              "width"  by W / DESIGN_WIDTH
//              "height" by H / DESIGN_HEIGHT
//              any other text (the empty one and "none" included): not at all.
//
// With a scale s, an aligned coordinate becomes anchor(stage) + s * (authored -
// anchor(design stage)), and the group's authored scale is multiplied by s (rotation
// and skew stay). The texts are compared without regard to case.
//
// The authored place is the matrix given to the group (by clip data or by a frame of
// the clip that holds it); once placed, a new matrix given that way is placed again at
// once. After the first `forceResize` the group follows every resize of the GPU stage by
// itself, before the resize reaches anything that listens to the stage manager after
// the GPU manager.
class StageAlignSprite : public platform::gpu::GpuGroup {
public:
    static constexpr double DESIGN_WIDTH = 640;
    static constexpr double DESIGN_HEIGHT = 960;

    ~StageAlignSprite() override;

    const std::string& hAlign() const { return hAlign_; }
    void setHAlign(std::string align) { hAlign_ = std::move(align); }
    const std::string& vAlign() const { return vAlign_; }
    void setVAlign(std::string align) { vAlign_ = std::move(align); }
    const std::string& stageScale() const { return stageScale_; }
    void setStageScale(std::string scale) { stageScale_ = std::move(scale); }

    // Places the group for a GPU stage of that many pixels.
    void forceResize(int stageWidth, int stageHeight);

    // Enters the child under the name (it does not add the child).
    void registerChild(std::string_view name, NodePtr child) { names_.set(name, std::move(child)); }
    NodePtr child(std::string_view name) const { return names_.find(name); }
    template <class T>
    std::shared_ptr<T> childAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(child(name));
    }

    // The authored matrix of the group, placed again when the group has been placed.
    void setTransformationMatrix(const platform::gpu::GpuMatrix& m) override;
    const platform::gpu::GpuMatrix& authoredMatrix() const { return authored_; }

    void dispose() override;

private:
    void place();
    void followStage();
    void unfollow();
    static double UiScale();

    std::string hAlign_, vAlign_, stageScale_;
    NamedChildren names_;
    platform::gpu::GpuMatrix authored_;
    bool authoredKnown_ = false;
    bool placed_ = false;
    int stageWidth_ = 0, stageHeight_ = 0;
    std::weak_ptr<platform::gpu::GpuRoot> stage_;
    platform::Signal<int, int>::Id resizeHook_ = 0;
};

}  // namespace tulvane::orvex
