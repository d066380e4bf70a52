/*
 * Ties a display to the frame loop and to the stage's pointer signal. Each turn runs onTurn, which
 * makes the root if there is none and, once started, advances the clock, tells the root's
 * listeners, renders and presents. The renderer is made on first demand, and drawing makes the
 * surface's context current first. Pointer events are dropped until the root exists; after that
 * onPointer converts them to root coordinates and feeds them to touches_.
 */
#include "platform/gpu/GpuDisplay.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu/GpuTextureSource.h"

namespace tulvane::platform::gpu {

namespace {

GpuDisplay* gCurrent = nullptr;

// A value outside the enumeration also comes out as Hover.
GpuTouch::Phase PhaseOf(PointerEvent::Phase phase) {
    switch (phase) {
        case PointerEvent::Phase::Began:
            return GpuTouch::Phase::Began;
        case PointerEvent::Phase::Moved:
            return GpuTouch::Phase::Moved;
        case PointerEvent::Phase::Ended:
            return GpuTouch::Phase::Ended;
        case PointerEvent::Phase::Hover:
            break;
    }
    return GpuTouch::Phase::Hover;
}

}  // namespace

GpuDisplay::GpuDisplay(RootFactory rootFactory, Stage& stage, const GpuRect& viewport,
                       GlSurface* surface, FrameLoop& loop)
    : rootFactory_(std::move(rootFactory)),
      stage_(stage),
      viewport_(viewport),
      surface_(surface),
      loop_(loop),
      previousRender_(loop.render) {
    // The callback captures this, so the destructor must take it out of the loop again. The step
    // found in the loop is copied into the callback.
    loop_.render = [this, previous = previousRender_] {
        if (previous) previous();
        onTurn();
    };
    pointerConnection_ = stage_.pointer.connect([this](const PointerEvent& e) { onPointer(e); });
    gCurrent = this;
}

GpuDisplay::~GpuDisplay() {
    if (gCurrent == this) gCurrent = nullptr;
    loop_.render = previousRender_;
    stage_.pointer.disconnect(pointerConnection_);
    touches_.setRoot(nullptr);
    // GPU objects are released with their context current. The overlay pass is made only after the
    // renderer, so testing the renderer covers both.
    if (renderer_ && surface_) surface_->makeCurrent();
    overlayPass_.reset();
    renderer_.reset();
}

GpuDisplay* GpuDisplay::Current() {
    return gCurrent;
}

void GpuDisplay::start() {
    if (started_) return;
    started_ = true;
    // Counting restarts here, which keeps stopped time out of the next step. A start while already
    // running returns above and so loses no time.
    lastFrameMs_ = Runtime::clock().runTimerMs();
}

void GpuDisplay::stop() {
    started_ = false;
}

double GpuDisplay::contentScaleFactor() const {
    const double w = root_ ? root_->width() : 0;
    // A viewport 640 wide over a root 320 wide gives 2; without a root or a width the factor is 1.
    return w > 0 ? viewport_.width / w : 1;
}

void GpuDisplay::setHandleLostContext(bool on) {
    // The setting lives in GpuTextureSource, not in this display.
    GpuTextureSource::SetKeepPixels(on);
}

bool GpuDisplay::handleLostContext() const {
    return GpuTextureSource::KeepPixels();
}

GpuRenderer* GpuDisplay::renderer() {
    if (renderer_ || rendererTried_ || !surface_) return renderer_.get();
    // Set before the attempt, so a failure is final: later calls return null without trying again.
    rendererTried_ = true;
    if (!surface_->makeCurrent()) {
        Runtime::diagnostics().trace("GPU: the surface's context cannot be made current");
        return nullptr;
    }
    std::string error;
    renderer_ = GpuRenderer::Create(error);
    if (!renderer_) {
        Runtime::diagnostics().trace("GPU: no renderer: " + error);
        return nullptr;
    }
    // The renderer is already stored, so a listener that asks for it gets it.
    contextCreated.emit();
    return renderer_.get();
}

void GpuDisplay::createRoot() {
    root_ = rootFactory_ ? rootFactory_() : nullptr;
    if (!root_) root_ = std::make_shared<GpuRoot>();
    // The viewport's size replaces whatever size the factory gave, so a root unit starts out as
    // one native pixel. A later setViewport does not resize the root.
    root_->setWidth(viewport_.width);
    root_->setHeight(viewport_.height);
    touches_.setRoot(root_);
    // Comes last, so that listeners find the root sized and touch input attached, and may change
    // the size.
    rootCreated.emit(*root_);
}

void GpuDisplay::onTurn() {
    if (!root_) {
        createRoot();
        // A start asked for before the root existed counts from now.
        lastFrameMs_ = Runtime::clock().runTimerMs();
    }
    if (!started_) return;
    const std::int64_t now = Runtime::clock().runTimerMs();
    // 16 ms gives 0.016; a timer that stands still or goes back gives 0, not a negative step.
    const double seconds = now > lastFrameMs_ ? static_cast<double>(now - lastFrameMs_) / 1000 : 0;
    lastFrameMs_ = now;
    const auto root = root_;  // held: listeners may do anything
    clock_.advanceTime(seconds);
    root->frameEntered.emit(seconds);
    // A listener may have stopped the display, and then this turn draws nothing.
    if (!started_ || !surface_) return;
    render();
    surface_->present();
}

void GpuDisplay::render() {
    if (!root_ || !renderer()) return;
    surface_->makeCurrent();
    renderer_->renderRoot(*root_, surface_->framebuffer(), surface_->width(), surface_->height(),
                          viewport_);
    lastFrameDrawCalls_ = renderer_->drawCalls();
    if (!overlaySource_) return;
    const GpuOverlayFrame overlay = overlaySource_();
    if (!overlay.pixels) return;
    if (!overlayPass_) overlayPass_ = std::make_unique<GpuOverlayPass>();
    overlayPass_->draw(overlay, surface_->framebuffer(), surface_->width(), surface_->height());
}

// Draws the root alone, without the overlay. A root 320 wide at scale 2 gives 640 pixels.
GpuBitmap GpuDisplay::takeScreenshot(double scale) {
    if (!root_ || !renderer()) return GpuBitmap();
    surface_->makeCurrent();
    const int w = static_cast<int>(std::lround(root_->width() * scale));
    const int h = static_cast<int>(std::lround(root_->height() * scale));
    const std::uint32_t c = root_->clearColor();
    return renderer_->renderToBitmap(
        *root_, GpuMatrix::Scaling(scale, scale) * root_->transformationMatrix(), w, h, c, 1);
}

GpuBitmap GpuDisplay::copyToBitmap(const GpuNode& node, double scale) {
    if (!renderer()) return GpuBitmap();
    surface_->makeCurrent();
    const GpuRect b = node.bounds(&node);
    // The small allowance absorbs floating-point error: 100 * 1.1 comes out just above 110 and
    // would otherwise round up to 111.
    const int w = static_cast<int>(std::ceil(b.width * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(b.height * scale - 1e-9));
    const GpuMatrix place = GpuMatrix::Scaling(scale, scale) * GpuMatrix::Translation(-b.x, -b.y);
    return renderer_->renderToBitmap(node, place, w, h, 0, 0);
}

// Needs a root. With the viewport at x 100 and 640 wide over a root 320 wide, stage x 420 becomes
// (420 - 100) * 0.5 = 160.
GpuPoint GpuDisplay::toRoot(double stageX, double stageY) const {
    const double sx = viewport_.width > 0 ? root_->width() / viewport_.width : 1;
    const double sy = viewport_.height > 0 ? root_->height() / viewport_.height : 1;
    const GpuPoint inStage{(stageX - viewport_.x) * sx, (stageY - viewport_.y) * sy};
    // Root coordinates are the root's own: undo its transform, if any.
    const auto inverse = root_->transformationMatrix().inverted();
    // A transform without an inverse leaves the point as it is.
    return inverse ? inverse->apply(inStage) : inStage;
}

GpuPoint GpuDisplay::mirrored(const GpuPoint& inRoot) const {
    return GpuPoint{root_->width() - inRoot.x, root_->height() - inRoot.y};
}

bool GpuDisplay::isDown(int id) const {
    const auto& down = touches_.active();
    return std::any_of(down.begin(), down.end(), [id](const GpuTouch& t) { return t.id == id; });
}

void GpuDisplay::onPointer(const PointerEvent& event) {
    if (!root_ || (!multitouch_ && event.id != 0)) return;
    const GpuTouch::Phase phase = PhaseOf(event.phase);
    const GpuPoint at = toRoot(event.x, event.y);
    // Worked out before the feed, which can change the active touches that isDown reads.
    const bool newPress = event.id == 0 && phase == GpuTouch::Phase::Began && !isDown(0);
    touches_.feed(event.id, phase, at);
    // Only a press that found something to touch gets a mirror.
    if (newPress) mirroring_ = simulatedMultitouch_ && event.shift && isDown(0);
    if (event.id != 0 || !mirroring_ || phase == GpuTouch::Phase::Hover) return;
    // Fed directly, past the multitouch test above, so the mirror also works with multitouch off.
    touches_.feed(MIRRORED_TOUCH_ID, phase, mirrored(at));
    if (phase == GpuTouch::Phase::Ended) mirroring_ = false;
}

}  // namespace tulvane::platform::gpu
