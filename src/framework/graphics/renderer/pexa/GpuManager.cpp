/*
 * Builds the GPU display in the constructor and completes the setup in onRootCreated, since the
 * root comes only later. Until then mGpuStage is null, and calls that need the root or a layer
 * give 0 or null or do nothing. Afterwards resize events keep viewport and root in step, speed
 * changes go out to the stage objects in mList, and frames of the root drive the context-restore
 * count. The filter records stand apart as bookkeeping per layer.
 */
#include "framework/graphics/renderer/pexa/GpuManager.h"

#include <cmath>

#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/graphics/QualityManager.h"
#include "framework/graphics/renderer/pexa/StageObject.h"
#include "platform/display/DisplayStage.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

using platform::gpu::GpuDisplay;
using platform::gpu::GpuGroup;
using platform::gpu::GpuNode;

namespace {

const std::vector<Value> kNoFilters;

}  // namespace

GpuManager::GpuManager(Token token) : BaseListManager(token) {
    const auto& viewport = StageManager::Get().viewport();
    mViewPortRectangle = {viewport.x, viewport.y, viewport.width, viewport.height};
    initSystem();
}

GpuManager::~GpuManager() {
    // Must come while mGpuStage is still set: stopContextCount disconnects through the root, and
    // the frame handler holds a bare `this`.
    stopContextCount();
    // The display goes first: its root and layers must not outlive their renderer.
    mLayerList.clear();
    mGpuStage.reset();
    mGpu.reset();
}

void GpuManager::initSystem() {
    platform::Stage* stage = StageManager::Get().stage();
    platform::Stage& nativeStage = stage ? *stage : platform::Runtime::stage();
    initGpu(nativeStage, nativeStage.gpuSurface());
}

void GpuManager::initGpu(platform::Stage& nativeStage, platform::GlSurface* gpuSurface) {
    createGpu(nativeStage, gpuSurface);
    if (Config::IsMobile && Config::IsDevice) {
        // A phone can lose its GPU context: decoded pixels then stay in memory.
        mGpu->setMultitouch(true);
        mGpu->setHandleLostContext(true);
    }
    // The desktop stand-in for a phone has only a mouse: Shift brings a second finger.
    mGpu->setSimulatedMultitouch(Config::IsSimulator);
    // Connected before the start, so that the root cannot be created unheard.
    rootHook_ = mGpu->rootCreated.connect([this](platform::gpu::GpuRoot&) { onRootCreated(); });
    if (!mPendingStop) mGpu->start();
}

void GpuManager::createGpu(platform::Stage& nativeStage, platform::GlSurface* gpuSurface) {
    mGpu = std::make_unique<GpuDisplay>([] { return std::make_shared<GpuStage>(); }, nativeStage,
                                        mViewPortRectangle, gpuSurface);
    // The runtime's own display list lies above everything the GPU stage draws.
    mGpu->setOverlaySource([] {
        platform::gpu::GpuOverlayFrame frame;
        auto& stage = platform::display::DisplayStage::Get();
        if (!stage.showsAnything()) return frame;
        const auto& picture = stage.picture();
        frame.width = picture->width();
        frame.height = picture->height();
        // Cairo may pad its rows, so its own stride is passed on; the pixels remain the surface's
        // memory and are not copied here.
        frame.stride = cairo_image_surface_get_stride(picture->surface());
        frame.pixels = cairo_image_surface_get_data(picture->surface());
        frame.version = stage.pictureVersion();
        return frame;
    });
}

void GpuManager::onRootCreated() {
    mGpu->rootCreated.disconnect(rootHook_);
    rootHook_ = 0;
    mGpuStage = std::dynamic_pointer_cast<GpuStage>(mGpu->root());
    if (!mGpuStage) return;
    mGpuStage->mRescaleGameStage = false;
    mGpu->contextCreated.connect([this] { onContextCreated(); });
    StageManager::Get().addResizeFunction(Callback::Member(this, &GpuManager::onResize));
    QualityManager::Get().addChangeCallback(Callback::Member(this, &GpuManager::onQuality));
    if (mPendingStop) mGpu->stop();
    platform::Stage* stage = StageManager::Get().stage();
    const platform::Stage& nativeStage = stage ? *stage : platform::Runtime::stage();
    // The native stage has a size already and no resize event need follow, so the first one is
    // made by hand, before the ready callback can ask for gameWidth.
    onResize(nativeStage.width(), nativeStage.height());
    for (int i = 0; i < NUM_LAYERS; ++i) {
        auto layer = std::make_shared<GpuGroup>();
        layer->setName("layer" + std::to_string(i));
        mGpuStage->addChild(layer);
        mLayerList.push_back(std::move(layer));
    }
    // Moved to a local and the member reset, since a moved-from object need not be empty; the
    // manager then keeps no hold on the callback after its one run.
    Callback ready = std::move(mReadyCallback);
    mReadyCallback = Callback();
    if (ready) FunctionUtil::CallWithOptionalArgs(ready);
}

void GpuManager::addReadyCallback(Callback callback) {
    if (isReady()) return;
    mReadyCallback = std::move(callback);
}

GpuManager::LayerPtr GpuManager::getLayer(int layer) const {
    // The size test covers the span in onRootCreated where the root is set but its five layers are
    // not all built: isReady is already true then, yet null comes back.
    if (!validLayer(layer) || mLayerList.size() != NUM_LAYERS) return nullptr;
    return mLayerList[static_cast<std::size_t>(layer)];
}

int GpuManager::gameWidth() const {
    return mGpuStage ? static_cast<int>(std::lround(mGpuStage->width())) : 0;
}

int GpuManager::gameHeight() const {
    return mGpuStage ? static_cast<int>(std::lround(mGpuStage->height())) : 0;
}

void GpuManager::start() {
    mPendingStop = false;
    if (mGpu) mGpu->start();
}

void GpuManager::stop() {
    if (!isReady()) mPendingStop = true;
    if (mGpu) mGpu->stop();
}

void GpuManager::onResize(double w, double h) {
    mViewPortRectangle = {0, 0, w, h};
    mGpu->setViewport(mViewPortRectangle);
    if (mGpuStage)
        mGpuStage->resize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

void GpuManager::onQuality(std::string) {}

void GpuManager::addChildToLayer(int layer, NodePtr child, int atIndex) {
    const LayerPtr container = getLayer(layer);
    if (!container || !child) return;
    if (atIndex < 0)
        container->addChild(std::move(child));
    else
        container->addChildAt(std::move(child), atIndex);
}

void GpuManager::removeChildFromLayer(int layer, const GpuNode* child) {
    if (const LayerPtr container = getLayer(layer)) container->removeChild(child);
}

void GpuManager::reset() {
    for (const auto& layer : mLayerList) layer->setVisible(true);
}

void GpuManager::setAnimPaused(bool paused) {
    if (paused == mAnimsPaused) return;
    mAnimsPaused = paused;
    handSpeedToStageObjects();
}

// While paused, the new speed is stored but the objects are handed 0 again. Pause at speed 1, then
// set 2: they get 0, 0, and 2 once unpaused.
void GpuManager::setAnimPlaybackSpeed(double speed) {
    if (speed == mAnimPlaybackSpeed) return;
    mAnimPlaybackSpeed = speed;
    handSpeedToStageObjects();
}

void GpuManager::handSpeedToStageObjects() {
    const double speed = animPlaybackSpeed();
    // A copy: a stage object's own code may change the list.
    const std::vector<ElementPtr> active = mList;
    for (const auto& element : active)
        if (auto* object = dynamic_cast<StageObject*>(element.get()))
            object->setAnimPlaybackSpeed(speed);
}

// A second call during a count starts it over from 0 but keeps the one hook, so frames are not
// counted double.
void GpuManager::startContextRestore() {
    if (!mGpuStage) return;
    mContextDelayCount = 0;
    if (contextFrameHook_ == 0)
        contextFrameHook_ = mGpuStage->frameEntered.connect([this](double) { onContextFrame(); });
}

void GpuManager::onContextFrame() {
    // With a maximum of 3, frames 1, 2 and 3 return here and the fourth goes on to the resize.
    if (++mContextDelayCount <= MAX_CONTEXT_FRAME_COUNT) return;
    stopContextCount();
    StageManager::Get().forceResize();
}

void GpuManager::stopContextCount() {
    if (contextFrameHook_ != 0 && mGpuStage) mGpuStage->frameEntered.disconnect(contextFrameHook_);
    contextFrameHook_ = 0;
}

// Ids come from a counter raised before use, so 0 is free to mean a bad layer. Add twice, remove
// id 2, add again: the ids are 1, 2 and 3.
int GpuManager::addFilter(int layer, Value filter) {
    if (!validLayer(layer)) return 0;
    auto& record = mFilterSourceList[static_cast<std::size_t>(layer)];
    if (!record) record.emplace();
    const int id = ++record->nextId;
    record->filters[id] = std::move(filter);
    rebuildFilterList(layer);
    record->changed = true;
    return id;
}

void GpuManager::removeFilter(int layer, int id) {
    if (!validLayer(layer)) return;
    auto& record = mFilterSourceList[static_cast<std::size_t>(layer)];
    if (!record) return;
    record->filters.erase(id);
    rebuildFilterList(layer);
}

void GpuManager::updateFilters(int layer) {
    if (!validLayer(layer)) return;
    if (auto& record = mFilterSourceList[static_cast<std::size_t>(layer)]) record->changed = true;
}

const std::vector<Value>& GpuManager::filterList(int layer) const {
    return validLayer(layer) ? mFilterList[static_cast<std::size_t>(layer)] : kNoFilters;
}

bool GpuManager::filtersChanged(int layer) const {
    if (!validLayer(layer)) return false;
    const auto& record = mFilterSourceList[static_cast<std::size_t>(layer)];
    return record && record->changed;
}

// The record must exist, as the optional is dereferenced unchecked; both callers see to that. The
// vector is refilled in place, so a reference from filterList shows the new content.
void GpuManager::rebuildFilterList(int layer) {
    auto& list = mFilterList[static_cast<std::size_t>(layer)];
    list.clear();
    for (const auto& [id, filter] : mFilterSourceList[static_cast<std::size_t>(layer)]->filters)
        list.push_back(filter);
}

// Ends the life of the change flags: a change shows in filtersChanged until the next run of this
// update.
void GpuManager::customUpdate(double) {
    for (auto& record : mFilterSourceList)
        if (record) record->changed = false;
}

}  // namespace tulvane
