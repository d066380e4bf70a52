/*
 * Tests the manager that owns the drawing root, from its start-up through layers, resizing, touch
 * input and filters. Asking for the manager starts it, but the root and its layers arrive only
 * with a platform frame, so the tests step frames by hand and compare the state before and after.
 * Settings that the start-up reads have to be in place before the manager is first asked for.
 * Tests that run several cases call fresh() for each one, since the manager is a singleton and
 * would keep its state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/touch/TouchHelper.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTextureSource.h"

using namespace tulvane;
using platform::gpu::GpuQuad;
using platform::gpu::GpuTouch;

namespace {

class GpuManagerTest : public GraphicsTest {
protected:
    // A new program on the same platform.
    void fresh() {
        // The order matters: the reset drops the old singletons, a new stage manager takes their
        // place, and only then can it be given the platform's stage.
        tulvane::testing::ResetProcessState();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
    }
    Callback readyRecorder(const std::string& name) {
        return Callback([this, name] {
            ready.push_back(name);
            // Notes whether the top layer exists at the moment of the call, because code that
            // waits for readiness will want to add to the layers at once.
            layersAtReady = GpuManager::Get().getLayer(GpuManager::LAYER_CURSOR) != nullptr;
        });
    }
    std::vector<std::string> ready;
    bool layersAtReady = false;
};

TEST_F(GpuManagerTest, TheOneReadyCallbackRunsOnceOnALaterTurn) {
    // A single callback is kept, so the rows cover what happens when it is replaced and when it
    // comes too late.
    struct Case {
        const char* what;
        std::vector<const char*> before;  // registered before the root arrives
        const char* after;                // registered after it, or null
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one", {"first"}, nullptr, {"first"}},
        {"a later call replaces", {"first", "second"}, nullptr, {"second"}},
        {"after the layers: never", {}, "late", {}},
        {"late after early", {"first"}, "late", {"first"}},
    };
    for (const auto& c : cases) {
        fresh();
        ready.clear();
        auto& gpu = GpuManager::Get();
        for (const char* name : c.before) gpu.addReadyCallback(readyRecorder(name));
        EXPECT_FALSE(gpu.isReady()) << c.what;
        EXPECT_EQ(gpu.getLayer(GpuManager::LAYER_BACK), nullptr) << c.what;
        // The callback is registered after the manager has begun to start, and running it straight
        // away would hand the caller a manager without layers.
        EXPECT_TRUE(ready.empty()) << c.what << ": never inside the start-up";
        // This frame brings the root and its layers; a callback registered from here on is no
        // longer called.
        platform.frame();
        EXPECT_TRUE(gpu.isReady()) << c.what;
        if (c.after) gpu.addReadyCallback(readyRecorder(c.after));
        // Further frames give a late or repeated call its chance to happen, so that an extra one
        // would show up in the list.
        platform.frames(3);
        EXPECT_EQ(ready, c.expected) << c.what;
        if (!c.expected.empty()) {
            // The flag is only meaningful when a callback ran; in the row that expects none it may
            // still hold an older value.
            EXPECT_TRUE(layersAtReady) << c.what;
        }
    }
}

TEST_F(GpuManagerTest, StopAndStartAroundTheRootsArrival) {
    // A stop can come before there is anything to stop. It then has to be remembered until the
    // root arrives, unless a start cancels it first.
    enum Step { Stop, Start, Root };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool renderingAfter;
    };
    const Case cases[] = {
        {"rendering from the start", {Root}, true},
        {"a stop before the root keeps it stopped", {Stop, Root}, false},
        {"until a start", {Stop, Root, Start}, true},
        {"a start clears the pending stop", {Stop, Start, Root}, true},
        {"a stop after the root", {Root, Stop}, false},
        {"and a start again", {Root, Stop, Start}, true},
    };
    for (const auto& c : cases) {
        fresh();
        auto& gpu = GpuManager::Get();
        for (Step step : c.steps) {
            if (step == Stop) gpu.stop();
            if (step == Start) gpu.start();
            if (step == Root) platform.frame();
        }
        // The root arrives even while rendering is stopped: stopping holds back frames, not the
        // start-up.
        ASSERT_TRUE(gpu.isReady()) << c.what;
        int frames = 0;
        // Connected after the steps, so that only the two frames below are counted and not the one
        // that brought the root.
        gpu.getGpuLayer()->frameEntered.connect([&](double) { ++frames; });
        platform.frames(2);
        EXPECT_EQ(gpu.rendering(), c.renderingAfter) << c.what;
        // The flag alone could be wrong, so the frames that really reached the root are counted as
        // well: both of them or none.
        EXPECT_EQ(frames, c.renderingAfter ? 2 : 0) << c.what;
    }
}

TEST_F(GpuManagerTest, FiveLayersInOrderOnTheStageSizedRoot) {
    // The size is changed before the manager exists, so the root must take its dimensions from the
    // stage at start-up and not from a resize event.
    platform.stage.resize(600, 800);
    auto& gpu = GpuManager::Get();
    platform.frame();
    auto root = gpu.getGpuLayer();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->mRescaleGameStage);
    ASSERT_EQ(root->numChildren(), GpuManager::NUM_LAYERS);
    for (int i = 0; i < GpuManager::NUM_LAYERS; ++i) {
        // The layer number is also the child index, which makes higher layers draw over lower
        // ones.
        EXPECT_EQ(root->childAt(i), gpu.getLayer(i));
        EXPECT_EQ(root->childAt(i)->name(), "layer" + std::to_string(i));
    }
    // Numbers just outside 0 to 4 give null instead of reading past the layers.
    EXPECT_EQ(gpu.getLayer(-1), nullptr);
    EXPECT_EQ(gpu.getLayer(5), nullptr);
    EXPECT_EQ(gpu.gameWidth(), 600);
    EXPECT_EQ(gpu.gameHeight(), 800);
    EXPECT_EQ(gpu.current(), platform::gpu::GpuDisplay::Current());
    EXPECT_DOUBLE_EQ(gpu.current()->contentScaleFactor(), 1);

    auto a = std::make_shared<GpuQuad>(1, 1), b = std::make_shared<GpuQuad>(1, 1);
    gpu.addChildToLayer(GpuManager::LAYER_FX, a);
    // Index 0 puts b beneath a, although a was added first; without an index a child goes on top.
    gpu.addChildToLayer(GpuManager::LAYER_FX, b, 0);
    const auto fx = gpu.getLayer(GpuManager::LAYER_FX);
    EXPECT_EQ(fx->childAt(0), b);
    EXPECT_EQ(fx->childAt(1), a);
    gpu.removeChildFromLayer(GpuManager::LAYER_FX, b.get());
    EXPECT_EQ(fx->numChildren(), 1);
    gpu.addChildToLayer(7, b);  // no such layer: nothing

    gpu.getLayer(0)->setVisible(false);
    gpu.getLayer(3)->setVisible(false);
    // Reset has to bring back hidden layers, so two of them are hidden first.
    gpu.reset();
    for (int i = 0; i < GpuManager::NUM_LAYERS; ++i) EXPECT_TRUE(gpu.getLayer(i)->visible());
}

TEST_F(GpuManagerTest, TheStageFollowsTheNativeStage) {
    auto& gpu = GpuManager::Get();
    platform.frame();
    std::vector<std::pair<int, int>> events;
    // Connected once the root exists, so the list holds only resizes that come later, and a single
    // change must be announced once.
    gpu.getGpuLayer()->resized.connect([&](int w, int h) { events.emplace_back(w, h); });
    platform.stage.resize(920, 1380);
    EXPECT_EQ(gpu.gameWidth(), 920);
    EXPECT_EQ(gpu.gameHeight(), 1380);
    EXPECT_EQ(gpu.current()->viewport(), (platform::gpu::GpuRect{0, 0, 920, 1380}));
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{920, 1380}}));
    EXPECT_DOUBLE_EQ(gpu.current()->contentScaleFactor(), 1);
}

TEST_F(GpuManagerTest, OnAPhoneTouchesAreMultipleAndDecodedPixelsStay) {
    struct Case {
        // The last value is the expected one: being mobile is not enough, the program has to run
        // on a device as well.
        bool mobile, device, multitouch;
    };
    for (const Case c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        fresh();
        // Set before the manager is first asked for, because the display is configured while it
        // starts.
        Config::IsMobile = c.mobile;
        Config::IsDevice = c.device;
        auto* display = GpuManager::Get().current();
        EXPECT_EQ(display->multitouch(), c.multitouch);
        EXPECT_EQ(display->handleLostContext(), c.multitouch);
        // A static setting that outlives the manager, so it is put back for the next case and the
        // next test.
        platform::gpu::GpuTextureSource::SetKeepPixels(false);
    }
}

// Keeps the pinch distances and counts the touches that begin.
class PinchLog : public IPinchListener {
public:
    // The interface asks for every touch event, but only downs and the pinch calls matter here, so
    // the others are left empty.
    void onMouseOver(const GpuTouch&) override {}
    void onMouseOff() override {}
    void onDown(const GpuTouch&) override { ++downs; }
    void onMove(const GpuTouch&) override {}
    void onClick(const GpuTouch&) override {}
    void startDrag(const GpuTouch&) override {}
    void stopDrag(const GpuTouch&) override {}
    void startPinch(const std::vector<GpuTouch>&, double distance,
                    const platform::gpu::GpuPoint& mid) override {
        // The start and the moves go into one list, so its first entry is the spread at the start
        // and its last the final spread.
        distances.push_back(distance);
        midpoint = mid;
    }
    void onPinchMove(const std::vector<GpuTouch>&, double distance) override {
        distances.push_back(distance);
    }
    void stopPinch() override { ++stops; }

    int downs = 0, stops = 0;
    std::vector<double> distances;  // the start's first
    platform::gpu::GpuPoint midpoint;
};

TEST_F(GpuManagerTest, InTheSimulatorAShiftDragOfTheMousePinches) {
    struct Case {
        platform::DeviceProfile profile;
        bool simulated;
    };
    for (const Case c : {Case{platform::DeviceProfile::Device, false},
                         Case{platform::DeviceProfile::Simulator, true}}) {
        fresh();
        // The capabilities are swapped before Config::Init() so that it sees the chosen kind of
        // device; the assertion below confirms that it did.
        platform.application.caps = platform::FakeApplication(c.profile).caps;
        Config::IsMobile = true;
        Config::Init();
        ASSERT_EQ(Config::IsSimulator, c.simulated);
        auto& gpu = GpuManager::Get();
        EXPECT_EQ(gpu.current()->simulatedMultitouch(), c.simulated);
        platform.frame();
        // The pad covers the whole 640 x 960 stage, so the pointer and its mirrored partner both
        // land on it.
        auto pad = std::make_shared<GpuQuad>(640, 960);
        gpu.addChildToLayer(GpuManager::LAYER_GAME_HUD, pad);
        PinchLog listener;
        TouchHelper::setupTouchListeners(pad, &listener);
        // From 100 up and left of the centre (320, 480) to 200 up and left of it.
        using Phase = platform::PointerEvent::Phase;
        // The true at the end marks the shift key as held. In the simulator a second touch mirrors
        // the first through the centre, so (220, 380) gets a partner at (420, 580).
        platform.stage.pointer.emit(platform::PointerEvent{0, Phase::Began, 220, 380, true});
        platform.stage.pointer.emit(platform::PointerEvent{0, Phase::Moved, 170, 330, true});
        platform.stage.pointer.emit(platform::PointerEvent{0, Phase::Moved, 120, 280, true});
        platform.stage.pointer.emit(platform::PointerEvent{0, Phase::Ended, 120, 280, true});
        if (!c.simulated) {
            // On a real device the same drag is one ordinary touch, whatever the shift key says.
            EXPECT_EQ(listener.downs, 1);
            EXPECT_TRUE(listener.distances.empty());
            EXPECT_EQ(listener.stops, 0);
        } else {
            // The pointer and its mirrored partner each begin a touch.
            EXPECT_EQ(listener.downs, 2);
            ASSERT_GE(listener.distances.size(), 2u);
            // Each touch is hypot(100, 100) from the centre, so the spread is twice that, about
            // 282.8. At the end both are 200 off on each axis, which makes about 565.7 and the
            // ratio of 2 checked below.
            EXPECT_NEAR(listener.distances.front(), 2 * std::hypot(100, 100), 1e-9);
            EXPECT_NEAR(listener.midpoint.x, 320, 1e-9);
            EXPECT_NEAR(listener.midpoint.y, 480, 1e-9);
            EXPECT_NEAR(listener.distances.back() / listener.distances.front(), 2, 1e-9)
                << "twice as far from the centre: twice the spread";
            // The pointer only moves outwards, so no distance may be smaller than the one before
            // it.
            EXPECT_TRUE(std::is_sorted(listener.distances.begin(), listener.distances.end()));
            EXPECT_EQ(listener.stops, 1);
        }
        platform::gpu::GpuTextureSource::SetKeepPixels(false);
    }
}

TEST_F(GpuManagerTest, FilterIdsCountFromOnePerLayerAndAreNotReused) {
    auto& gpu = GpuManager::Get();
    EXPECT_EQ(gpu.addFilter(1, Value("glow")), 1);
    EXPECT_EQ(gpu.addFilter(1, Value("shadow")), 2);
    // A second layer begins again at 1, so an id means something only together with its layer.
    EXPECT_EQ(gpu.addFilter(3, Value("blur")), 1);
    EXPECT_TRUE(gpu.filtersChanged(1));
    gpu.update(0.016);  // the list manager's update clears the marks
    EXPECT_FALSE(gpu.filtersChanged(1));
    // The second argument is an id, not a position: 1 is the first filter added, the glow.
    gpu.removeFilter(1, 1);
    EXPECT_FALSE(gpu.filtersChanged(1)) << "removing does not mark";
    EXPECT_EQ(gpu.filterList(1), std::vector<Value>{Value("shadow")});
    // One filter is left, yet the new id is 3. Ids come from a counter and not from the length of
    // the list, so an old id can never point to a newer filter.
    EXPECT_EQ(gpu.addFilter(1, Value("again")), 3);
    EXPECT_EQ(gpu.filterList(1), (std::vector<Value>{Value("shadow"), Value("again")}));
    gpu.update(0.016);
    // Marks the layer as changed without touching its list, for filters whose own settings were
    // altered.
    gpu.updateFilters(1);
    EXPECT_TRUE(gpu.filtersChanged(1));
    gpu.removeFilter(0, 1);  // a layer without a record: nothing
    EXPECT_TRUE(gpu.filterList(0).empty());
}

TEST_F(GpuManagerTest, ClipsAddedBeforeTheRootArrivesAreStretchedByTheStageRatios) {
    // The stage is 640 x 960, so these defaults give 640 / 320 = 2 and 960 / 480 = 2.
    StageManager::Get().setDefaultDimensions(320, 480);  // ratios 2 and 2
    // A stage made directly and never attached to a display, so the stretching cannot depend on
    // the root having arrived.
    GpuStage stage;
    auto clip = std::make_shared<GpuQuad>(10, 20);
    stage.addClip(clip);
    // The clip's size is multiplied by the ratio of each axis: 10 * 2 = 20 here and 20 * 2 = 40
    // below.
    EXPECT_EQ(clip->width(), 20);
    EXPECT_EQ(clip->height(), 40);
    // The flag is read when a clip is added: the next clip keeps its size, and the one added
    // earlier is not changed back.
    stage.mRescaleGameStage = false;
    auto plain = std::make_shared<GpuQuad>(10, 20);
    stage.addClip(plain);
    EXPECT_EQ(plain->width(), 10);
    stage.removeClip(plain.get());
    EXPECT_EQ(stage.numChildren(), 1);
}

}  // namespace
