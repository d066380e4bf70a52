#pragma once

#include <functional>
#include <memory>

#include "platform/gpu/GlSurface.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuClock.h"
#include "platform/gpu/GpuOverlayFrame.h"
#include "platform/gpu/GpuOverlayPass.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTouchInput.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/PointerEvent.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/Stage.h"

namespace tulvane::platform::gpu {

// The GPU display list: one root, drawn into a GL surface once per turn of the frame
// loop while started, with its animation clock and touch input.
//
// The root comes on a later turn of the loop than the one that makes the display
// (never inside the constructor), from the root factory; `rootCreated` tells of it.
// Rendering is stopped at first. While started, each turn advances the clock by the
// seconds since the previous rendered turn (time spent stopped does not count),
// fires the root's `frameEntered`, then draws and shows the frame. Touches come from
// the native stage's pointer (the mouse is touch 0, hovering while no button is
// down), mapped through the viewport into the root's coordinates.
//
// The viewport is where the root's coordinates (0..its width and height) land on the
// native stage, in its pixels. Without a surface (tests) nothing is drawn and
// everything else works. A GPU context is never lost on the desktop, so lost-context
// handling only decides whether decoded pixels stay in memory.
class GpuDisplay {
public:
    using RootFactory = std::function<std::shared_ptr<GpuRoot>()>;

    // `surface` (may be null) and `stage` must outlive the display. The display
    // drives itself from the loop's render step (after whatever was there).
    GpuDisplay(RootFactory rootFactory, Stage& stage, const GpuRect& viewport, GlSurface* surface,
               FrameLoop& loop = Runtime::loop());
    ~GpuDisplay();
    GpuDisplay(const GpuDisplay&) = delete;
    GpuDisplay& operator=(const GpuDisplay&) = delete;

    // The display made last and still alive.
    static GpuDisplay* Current();

    // Null until it has been created.
    const std::shared_ptr<GpuRoot>& root() const { return root_; }
    Signal<GpuRoot&> rootCreated;
    // The renderer is ready in a GPU context.
    Signal<> contextCreated;

    void start();
    void stop();
    bool isStarted() const { return started_; }

    const GpuRect& viewport() const { return viewport_; }
    void setViewport(const GpuRect& viewport) { viewport_ = viewport; }
    // Viewport width over the root's width: how many native pixels a root unit is.
    double contentScaleFactor() const;

    GpuClock& clock() { return clock_; }
    GpuTouchInput& touchInput() { return touches_; }
    // Off: only touch 0 is taken.
    void setMultitouch(bool on) { multitouch_ = on; }
    bool multitouch() const { return multitouch_; }
    // On the desktop standing in for a phone, where only a mouse is there to touch
    // with: a press of touch 0 made with Shift held also begins touch
    // `MIRRORED_TOUCH_ID` at the press's mirror image about the centre of the stage
    // (in root coordinates); it moves mirrored with touch 0 and ends with it, so
    // dragging towards or away from the centre pinches. Each change of touch 0 is
    // reported first, then its mirror's. The switch and Shift count at the press
    // only: a press under way keeps its mirror, or its lack of one, to its end.
    void setSimulatedMultitouch(bool on) { simulatedMultitouch_ = on; }
    bool simulatedMultitouch() const { return simulatedMultitouch_; }
    // Above any id a touch screen gives, so a real touch never meets it.
    static constexpr int MIRRORED_TOUCH_ID = 1 << 20;

    void setHandleLostContext(bool on);
    bool handleLostContext() const;

    GlSurface* surface() const { return surface_; }
    // Made at the first drawing; null without a surface or a usable context.
    GpuRenderer* renderer();
    // Draw calls of the last frame drawn.
    int drawCalls() const { return lastFrameDrawCalls_; }

    // What lies over the stage on the surface (the native stage's display list): asked
    // for at every drawing; none, or a frame without pixels, lays nothing over it.
    using OverlaySource = std::function<GpuOverlayFrame()>;
    void setOverlaySource(OverlaySource source) { overlaySource_ = std::move(source); }

    // Draws the stage and its overlay into the surface now, without showing it.
    void render();
    // The stage as a bitmap of its size times `scale`, cleared to the clear colour.
    GpuBitmap takeScreenshot(double scale = 1);
    // One object in its own coordinates, its bounds moved to the origin, times
    // `scale`, on a transparent background.
    GpuBitmap copyToBitmap(const GpuNode& node, double scale = 1);

private:
    void onTurn();
    void createRoot();
    void onPointer(const PointerEvent& event);
    GpuPoint toRoot(double stageX, double stageY) const;
    GpuPoint mirrored(const GpuPoint& inRoot) const;
    bool isDown(int id) const;

    RootFactory rootFactory_;
    Stage& stage_;
    GpuRect viewport_;
    GlSurface* surface_;
    FrameLoop& loop_;
    std::function<void()> previousRender_;
    Signal<const PointerEvent&>::Id pointerConnection_ = 0;

    std::shared_ptr<GpuRoot> root_;
    std::unique_ptr<GpuRenderer> renderer_;
    OverlaySource overlaySource_;
    std::unique_ptr<GpuOverlayPass> overlayPass_;
    bool rendererTried_ = false;
    GpuClock clock_;
    GpuTouchInput touches_;
    bool started_ = false;
    bool multitouch_ = false;
    bool simulatedMultitouch_ = false;
    bool mirroring_ = false;  // the press of touch 0 under way has a mirror
    std::int64_t lastFrameMs_ = 0;
    int lastFrameDrawCalls_ = 0;
};

}  // namespace tulvane::platform::gpu
