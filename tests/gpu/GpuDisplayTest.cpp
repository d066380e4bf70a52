/*
 * Drives a GpuDisplay by hand through FakePlatform, with no graphics surface: frames are turned
 * with a chosen number of milliseconds, and pointer events are emitted on the fake stage. The
 * display makes its root on a loop turn, so tests turn a frame before they use the root. Once
 * started, the display passes the time of a frame in seconds first to the clock's members and then
 * to the root's frameEntered listeners. Pointer events go through the viewport into root
 * coordinates and reach a quad's touched signal, where the tests record them as plain values to
 * compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane::platform;
using namespace tulvane::platform::gpu;

namespace {

// A type of its own lets the test tell the factory's root from a plain GpuRoot by dynamic_cast.
class StageRoot : public GpuRoot {
public:
    bool fromFactory = true;
};

class Recorder : public GpuAnimatable {
public:
    std::vector<double> steps;
    void advanceTime(double s) override { steps.push_back(s); }
};

// The platform is declared first because the display is built from its stage and loop. Members are
// destroyed in reverse order, so the display goes before the things it was given.
struct Fixture {
    FakePlatform platform;
    GpuDisplay display{[] { return std::make_shared<StageRoot>(); }, platform.stage,
                       GpuRect{0, 0, 640, 960}, nullptr, platform.loop};
};

TEST(Display, TheRootComesOnALaterTurnFromTheFactory) {
    FakePlatform platform;
    int ready = 0;
    GpuRoot* seen = nullptr;
    GpuDisplay display([] { return std::make_shared<StageRoot>(); }, platform.stage,
                       GpuRect{0, 0, 640, 960}, nullptr, platform.loop);
    // Connected before the first turn: the signal is raised once, when the root is made, and a
    // listener that came later would miss it.
    display.rootCreated.connect([&](GpuRoot& root) {
        ++ready;
        seen = &root;
    });
    EXPECT_EQ(display.root(), nullptr);
    EXPECT_EQ(ready, 0);
    platform.frame();
    ASSERT_EQ(ready, 1);
    EXPECT_EQ(seen, display.root().get());
    EXPECT_NE(dynamic_cast<StageRoot*>(seen), nullptr);
    EXPECT_EQ(display.root()->width(), 640);
    EXPECT_EQ(display.root()->height(), 960);
    EXPECT_DOUBLE_EQ(display.contentScaleFactor(), 1.0);
    platform.frames(3);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(GpuDisplay::Current(), &display);
}

TEST(Display, NothingAdvancesWhileStoppedAndStoppedTimeDoesNotCount) {
    Fixture f;
    auto rec = std::make_shared<Recorder>();
    f.display.clock().join(rec);
    std::vector<double> frames;
    f.platform.frame(16);  // the root
    // The clock can be joined before there is a root, but this signal belongs to the root, so a
    // frame had to be turned first.
    f.display.root()->frameEntered.connect([&](double s) { frames.push_back(s); });
    f.platform.frames(2, 16);
    EXPECT_TRUE(rec->steps.empty());
    EXPECT_TRUE(frames.empty());

    f.display.start();
    f.platform.frame(20);
    f.platform.frame(30);
    f.display.stop();
    // These 5 * 100 ms pass while stopped. If they counted, the next step would be 0.54 and not
    // 0.04.
    f.platform.frames(5, 100);
    f.display.start();
    f.platform.frame(40);
    EXPECT_EQ(rec->steps, (std::vector<double>{0.02, 0.03, 0.04}));
    EXPECT_EQ(frames, rec->steps);
}

TEST(Display, StartedBeforeTheRootCountsFromTheRoot) {
    Fixture f;
    auto rec = std::make_shared<Recorder>();
    f.display.clock().join(rec);
    f.display.start();
    // Neither these 500 ms nor the 16 ms of the turn that makes the root are counted, although
    // start() came earlier: the steps are 0, then 0.016.
    f.platform.advance(500);
    f.platform.frame(16);  // the root arrives, and the first frame has no time yet
    f.platform.frame(16);
    EXPECT_EQ(rec->steps, (std::vector<double>{0, 0.016}));
}

struct Heard {
    int id;
    GpuTouch::Phase phase;
    double x, y;
};

TEST(Display, PointerReportsBecomeTouchesInRootCoordinates) {
    Fixture f;
    f.platform.frame();
    auto root = f.display.root();
    // The root is drawn at half size in the right half of the native stage.
    f.display.setViewport(GpuRect{320, 0, 320, 480});
    auto quad = std::make_shared<GpuQuad>(100, 100);
    quad->setPosition(100, 100);
    root->addChild(quad);
    std::vector<Heard> heard;
    quad->touched.connect([&](const GpuTouchEvent& e) {
        for (const auto& t : e.touches()) heard.push_back({t.id, t.phase, t.global.x, t.global.y});
    });
    // From native to root: (x - 320) * 640 / 320 and y * 960 / 480. So (520, 300) becomes (400,
    // 600), far outside the quad's 100 to 200, yet the quad that took the press still hears the
    // move and the end.
    auto send = [&](int id, PointerEvent::Phase phase, double x, double y) {
        f.platform.stage.pointer.emit(PointerEvent{id, phase, x, y});
    };
    send(0, PointerEvent::Phase::Hover, 320 + 60, 60);  // root (120, 120)
    send(0, PointerEvent::Phase::Began, 320 + 60, 60);
    send(1, PointerEvent::Phase::Began, 320 + 60, 60);    // ignored: multitouch is off
    send(0, PointerEvent::Phase::Moved, 320 + 200, 300);  // leaves the quad, stays its touch
    send(0, PointerEvent::Phase::Ended, 320 + 200, 300);
    send(0, PointerEvent::Phase::Hover, 320 + 10, 10);  // on the root only
    // Six reports were sent and four are heard: the second press is dropped, and the last hover
    // lands at root (20, 20), beside the quad.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].phase, GpuTouch::Phase::Hover);
    EXPECT_DOUBLE_EQ(heard[0].x, 120);
    EXPECT_EQ(heard[1].phase, GpuTouch::Phase::Began);
    EXPECT_EQ(heard[2].phase, GpuTouch::Phase::Moved);
    EXPECT_DOUBLE_EQ(heard[2].x, 400);
    EXPECT_DOUBLE_EQ(heard[2].y, 600);
    EXPECT_EQ(heard[3].phase, GpuTouch::Phase::Ended);

    f.display.setMultitouch(true);
    heard.clear();
    send(1, PointerEvent::Phase::Began, 320 + 60, 60);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 1);
}

std::string Describe(const GpuTouchEvent& e) {
    // Indexed by the integer value of GpuTouch::Phase, so the words must stay in the order of that
    // enum.
    static const char* const kPhases[] = {"began", "moved", "still", "ended", "hover"};
    std::string text;
    for (const auto& t : e.touches()) {
        if (!text.empty()) text += " ";
        // Rounded to whole pixels so that events can be compared as text, as in "0:still@220,380
        // m:began@420,580".
        text += (t.id == GpuDisplay::MIRRORED_TOUCH_ID ? std::string("m") : std::to_string(t.id)) +
                ":" + kPhases[static_cast<int>(t.phase)] + "@" +
                std::to_string(std::lround(t.global.x)) + "," +
                std::to_string(std::lround(t.global.y));
    }
    return text;
}

// The mirror point is the root's size minus the touch: in 640 x 960, (220, 380) gives (420, 580)
// and (120, 280) gives (520, 680). One pointer report yields two events, first the real touch and
// then its mirror, with the other one marked still; at the end the mirror is left alone in the
// last event.
TEST(Display, AShiftPressMirrorsAboutTheStageCentreWhileSimulatingMultitouch) {
    struct Case {
        const char* what;
        bool simulated, shift;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> single = {"0:began@220,380", "0:moved@120,280",
                                             "0:ended@120,280"};
    const Case cases[] = {
        {"simulated, Shift held",
         true,
         true,
         {"0:began@220,380", "0:still@220,380 m:began@420,580", "0:moved@120,280 m:still@420,580",
          "0:still@120,280 m:moved@520,680", "0:ended@120,280 m:still@520,680", "m:ended@520,680"}},
        {"simulated, no Shift", true, false, single},
        {"not simulated, Shift held", false, true, single},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.platform.frame();
        f.display.setSimulatedMultitouch(c.simulated);
        // Covers the whole root, so the touch and its mirror both land on it and one listener
        // hears the two of them.
        auto pad = std::make_shared<GpuQuad>(640, 960);
        f.display.root()->addChild(pad);
        std::vector<std::string> heard;
        pad->touched.connect([&](const GpuTouchEvent& e) { heard.push_back(Describe(e)); });
        auto& pointer = f.platform.stage.pointer;
        // Shift counts at the press only: letting go of it keeps the mirror.
        pointer.emit(PointerEvent{0, PointerEvent::Phase::Began, 220, 380, c.shift});
        pointer.emit(PointerEvent{0, PointerEvent::Phase::Moved, 120, 280});
        pointer.emit(PointerEvent{0, PointerEvent::Phase::Ended, 120, 280});
        EXPECT_EQ(heard, c.expected) << c.what;
        EXPECT_TRUE(f.display.touchInput().active().empty()) << c.what;

        heard.clear();
        pointer.emit(PointerEvent{0, PointerEvent::Phase::Began, 220, 380});
        pointer.emit(PointerEvent{0, PointerEvent::Phase::Ended, 220, 380});
        EXPECT_EQ(heard.size(), 2u) << c.what << ": the next press without Shift is single";
    }
}

// A clock member that takes its own picture out of the tree and leaves the clock.
class SelfRemover : public GpuAnimatable {
public:
    SelfRemover(GpuClock& clock, std::shared_ptr<GpuNode> node)
        : clock_(clock), node_(std::move(node)) {}
    // The test hands its only reference to the clock, so leaving may release this object. That is
    // why leave() comes last and no member is used after it.
    void advanceTime(double) override {
        node_->removeFromParent(true);
        clock_.leave(this);
    }

private:
    GpuClock& clock_;
    std::shared_ptr<GpuNode> node_;
};

// In the first frame the clock takes a out, leaving b at index 0, and the frameEntered listener
// then drops b and adds a new quad. In the other order the listener would drop a and b would stay,
// so the check on b's parent pins the order of clock and signal.
TEST(Display, ChildListChangesDuringTheFrameAndTheClockAreSafe) {
    Fixture f;
    f.platform.frame();
    auto root = f.display.root();
    auto a = root->addChild(std::make_shared<GpuQuad>(1, 1));
    auto b = root->addChild(std::make_shared<GpuQuad>(1, 1));
    f.display.clock().join(std::make_shared<SelfRemover>(f.display.clock(), a));
    int frames = 0;
    // Every frame: drop the first child, add a new one at the bottom, and stop listening
    // after the second.
    Signal<double>::Id id = 0;
    // The listener captures id by reference because its value is known only after connect()
    // returns. It disconnects itself while the signal is being raised, so the third frame no
    // longer reaches it.
    id = root->frameEntered.connect([&](double) {
        ++frames;
        root->removeChildAt(0);
        root->addChildAt(std::make_shared<GpuQuad>(2, 2), 0);
        if (frames == 2) root->frameEntered.disconnect(id);
    });
    f.display.start();
    f.platform.frames(3);
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);  // the first frame dropped it, after the clock took a
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_EQ(f.display.clock().size(), 0u);
}

TEST(Display, RootResizeTellsItsListeners) {
    Fixture f;
    f.platform.frame();
    int w = 0, h = 0;
    f.display.root()->resized.connect([&](int width, int height) {
        w = width;
        h = height;
    });
    f.display.root()->resize(800, 600);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(f.display.root()->width(), 800);
    // The scale is the viewport's size over the root's: 1600 / 800 and 1200 / 600 both give 2.
    f.display.setViewport(GpuRect{0, 0, 1600, 1200});
    EXPECT_DOUBLE_EQ(f.display.contentScaleFactor(), 2.0);
}

TEST(Display, GoesAwayCleanlyFromTheLoop) {
    FakePlatform platform;
    int before = 0;
    // Set before the display exists, to show that the display keeps calling an earlier render
    // callback while it lives and leaves it in place when it is destroyed.
    platform.loop.render = [&] { ++before; };
    {
        GpuDisplay display(nullptr, platform.stage, GpuRect{0, 0, 10, 10}, nullptr, platform.loop);
        platform.frame();
        EXPECT_EQ(before, 1);
        EXPECT_NE(display.root(), nullptr);  // a plain root without a factory
    }
    EXPECT_EQ(GpuDisplay::Current(), nullptr);
    platform.frame();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(platform.stage.pointer.listenerCount(), 0u);
}

}  // namespace
