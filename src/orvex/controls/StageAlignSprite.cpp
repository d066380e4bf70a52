/*
 * Computes a group's matrix from its authored one and the stage size, first on forceResize and
 * then on each resize signal of the GPU root. The authored matrix is kept apart from the placed
 * one, so repeated placements do not build on each other. A new alignment or stage scale takes
 * effect at the next placement.
 */
#include "orvex/controls/StageAlignSprite.h"

#include <algorithm>
#include <cctype>

#include "framework/core/Singleton.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuDisplay.h"

namespace tulvane::orvex {

using platform::gpu::GpuMatrix;

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Where an aligned coordinate is anchored on an axis of that length, or nothing.
bool Anchor(const std::string& align, const char* start, const char* end, double length,
            double& anchor) {
    const std::string a = Lower(align);
    if (a == start) {
        anchor = 0;
    } else if (a == "center") {
        anchor = length / 2;
    } else if (a == end) {
        anchor = length;
    } else {
        return false;
    }
    return true;
}

}  // namespace

StageAlignSprite::~StageAlignSprite() {
    // The resize hook captures a bare this, so it must be gone before the group is.
    unfollow();
}

double StageAlignSprite::UiScale() {
    if (!Singleton::Exists<GpuManager>()) return 1;
    const double scale = GpuManager::Get().scaleFactor();
    return scale > 0 ? scale : 1;
}

void StageAlignSprite::setTransformationMatrix(const GpuMatrix& m) {
    authored_ = m;
    authoredKnown_ = true;
    if (placed_)
        place();
    else
        GpuGroup::setTransformationMatrix(m);
}

void StageAlignSprite::forceResize(int stageWidth, int stageHeight) {
    // A group never given a matrix takes its present one as authored. This must be read before
    // place() overwrites it, and only once, or a later resize would scale an already scaled
    // matrix.
    if (!authoredKnown_) {
        authored_ = transformationMatrix();
        authoredKnown_ = true;
    }
    stageWidth_ = stageWidth;
    stageHeight_ = stageHeight;
    placed_ = true;
    place();
    followStage();
}

void StageAlignSprite::place() {
    const double ui = UiScale();
    const double w = stageWidth_ / ui, h = stageHeight_ / ui;
    const double sx = w / DESIGN_WIDTH, sy = h / DESIGN_HEIGHT;
    const std::string scaling = Lower(stageScale_);
    double s = 1;
    if (scaling == "fit")
        s = std::min(sx, sy);
    else if (scaling == "fill")
        s = std::max(sx, sy);
    else if (scaling == "width")
        s = sx;
    else if (scaling == "height")
        s = sy;
    // On an axis without a known alignment, tx or ty stays as authored, even when the group is
    // scaled.
    GpuMatrix m = authored_;
    m.a *= s;
    m.b *= s;
    m.c *= s;
    m.d *= s;
    double stageAnchor = 0, designAnchor = 0;
    if (Anchor(hAlign_, "left", "right", w, stageAnchor)) {
        Anchor(hAlign_, "left", "right", DESIGN_WIDTH, designAnchor);
        // For a 1280 x 1440 stage at UI scale 2, w is 640 and h is 720, so "fit" gives s = min(1,
        // 0.75) = 0.75. A right-aligned tx of 600 becomes 640 + 0.75 * (600 - 640) = 610.
        m.tx = stageAnchor + s * (authored_.tx - designAnchor);
    }
    if (Anchor(vAlign_, "top", "bottom", h, stageAnchor)) {
        Anchor(vAlign_, "top", "bottom", DESIGN_HEIGHT, designAnchor);
        m.ty = stageAnchor + s * (authored_.ty - designAnchor);
    }
    // The base method is called by name, because the override would store this result as authored
    // and call place() again without end.
    GpuGroup::setTransformationMatrix(m);
}

void StageAlignSprite::followStage() {
    if (resizeHook_) return;
    auto* display = platform::gpu::GpuDisplay::Current();
    // Without a display the hook stays 0, so the next forceResize tries again.
    if (!display || !display->root()) return;
    stage_ = display->root();
    resizeHook_ = display->root()->resized.connect([this](int w, int h) {
        stageWidth_ = w;
        stageHeight_ = h;
        place();
    });
}

void StageAlignSprite::unfollow() {
    if (!resizeHook_) return;
    // The root is held weakly and may be gone already, in which case there is nothing to
    // disconnect from.
    if (auto stage = stage_.lock()) stage->resized.disconnect(resizeHook_);
    resizeHook_ = 0;
}

void StageAlignSprite::dispose() {
    unfollow();
    names_.clear();
    GpuGroup::dispose();
}

}  // namespace tulvane::orvex
