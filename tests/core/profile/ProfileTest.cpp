/*
 * Checks the profiler with a fake clock, frame loop and memory source, so that the expected
 * figures can be worked out by hand. Graphs on display take samples as frames pass, while a start
 * and stop around a piece of work book its milliseconds and memory growth to a named slice. The
 * display calls create the graphs and switch measuring on; the tests then read the graph objects,
 * the stage picture or the captured error log. The profiler and the objects around it are
 * process-wide, so the fixture resets them before and after its tests. The last test covers the
 * parsing of the process memory figures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/GameLoop.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/profile/ProcessMemoryFigures.h"
#include "framework/profile/Profile.h"
#include "platform/display/DisplayStage.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// The two figures are independent: the memory graph samples privateFigure, while memory slices are
// booked from changes of inUse.
class FakeMemory final : public MemoryFigures {
public:
    double privateBytes() const override { return privateFigure; }
    double inUseBytes() const override { return inUse; }
    double privateFigure = 0;
    double inUse = 0;
};

class ProfileTest : public ::testing::Test {
protected:
    // The error callback and the memory source are installed after the reset, so that they belong
    // to the fresh state and not to the one being discarded.
    void SetUp() override {
        ResetAll();
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            [this](std::string text, bool) { logged.push_back(text); });
        profile.setMemoryFigures(memory);
    }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Profile::ResetForTests();
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
    }

    // One frame-loop callback named id that takes ms and claims bytes.
    void section(const std::string& id, std::int64_t ms, double bytes) {
        // The clock and inUse must change between start and stop, because a booking is the
        // difference between the two calls. A negative bytes value plays memory being given back.
        profile.start();
        platform.advance(ms);
        memory->inUse += bytes;
        profile.stop(id);
    }

    // Members are initialised in declaration order, so the fake platform exists before
    // Profile::Get runs below.
    platform::FakePlatform platform;
    std::shared_ptr<FakeMemory> memory = std::make_shared<FakeMemory>();
    // Bound when the fixture is constructed, which is before SetUp, so the resets have to leave
    // this same Profile object in place.
    Profile& profile = Profile::Get();
    std::vector<std::string> logged;
};

// While profiling is off the hooks have no effect: the two starts in a row would be an error once
// enabled, yet nothing is logged. Enabling and initialising are separate steps, and the second
// waits for a display call.
TEST_F(ProfileTest, HooksChangeNothingUntilADisplayOperation) {
    profile.start();
    profile.start("ignored");
    profile.stop("walk");
    profile.remove("walk");
    platform.frames(3);
    EXPECT_FALSE(profile.enabled());
    EXPECT_FALSE(profile.inited());
    EXPECT_TRUE(profile.uiRoot.children().empty());
    EXPECT_EQ(platform.loop.frame.listenerCount(), 0u);
    EXPECT_TRUE(logged.empty()) << "unpaired starts are not checked while off";
    EXPECT_EQ(profile.getID(), "No ID, use stopID");

    profile.setEnabled(true);
    section("walk", 5, 0);
    EXPECT_FALSE(profile.inited()) << "switching on alone makes no graph";
}

TEST_F(ProfileTest, DisplayAllPlacesTheGraphsOnTheStage) {
    OverlayContainer root;
    profile.displayAll(root);  // the fake stage is 640 x 960
    EXPECT_TRUE(profile.enabled());
    EXPECT_TRUE(profile.inited());
    EXPECT_EQ(profile.uiRoot.parent(), &root);

    // Expected and actual figures sit side by side, so one loop checks the four graphs and a
    // failure names the graph.
    struct Place {
        std::string name;
        double x, y;
        int width, height;
        double actualX, actualY;
        int actualWidth, actualHeight;
    };
    auto* fps = profile.fpsGraph();
    auto* mem = profile.memGraph();
    auto* time = profile.timeSliceGraph();
    auto* memSlices = profile.memSliceGraph();
    // Ends the test on a missing graph, because the pointers are dereferenced from the next
    // statement on.
    ASSERT_TRUE(fps && mem && time && memSlices);
    // On a stage 640 wide the slice graphs start at 640 - 200 = 440, flush with the right edge.
    // The time slices cover rows 0 to 239, and the memory slices start at 241, which leaves one
    // row between them.
    const std::vector<Place> places = {
        {"fps", 0, 0, 100, 75, fps->x, fps->y, fps->width(), fps->height()},
        {"memory", 0, 660, 300, 250, mem->x, mem->y, mem->width(), mem->height()},
        {"time slices", 440, 0, 200, 240, time->x, time->y, time->width(), time->height()},
        {"memory slices", 440, 241, 200, 481, memSlices->x, memSlices->y, memSlices->width(),
         memSlices->height()},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.actualX, p.x) << p.name;
        EXPECT_EQ(p.actualY, p.y) << p.name;
        EXPECT_EQ(p.actualWidth, p.width) << p.name;
        EXPECT_EQ(p.actualHeight, p.height) << p.name;
    }
    EXPECT_EQ(profile.uiRoot.children(),
              (std::vector<OverlayContainer*>{&fps->container, &mem->container, &time->container,
                                              &memSlices->container}));

    EXPECT_TRUE(fps->curVal.shown);
    EXPECT_EQ(fps->curVal.x, 0);
    EXPECT_EQ(fps->curVal.colour, 0xFFFFFFu);
    EXPECT_TRUE(fps->avgVal.shown);
    EXPECT_EQ(fps->avgVal.x, 80);
    EXPECT_EQ(fps->avgVal.y, 60);
    EXPECT_EQ(fps->avgVal.colour, 0x88FFAAu);
    EXPECT_FALSE(fps->rollOverKey) << "the frames graph shows no key";
    EXPECT_TRUE(mem->curVal.shown);
    EXPECT_EQ(mem->curVal.y, 660);
    EXPECT_FALSE(mem->avgVal.shown);
    EXPECT_TRUE(mem->rollOverKey && time->rollOverKey && memSlices->rollOverKey);

    // A second call has to reuse what exists: new graphs would add to the four children, and a
    // second frame listener would sample a frame twice.
    profile.displayAll(root);
    EXPECT_EQ(profile.uiRoot.children().size(), 4u);
    EXPECT_EQ(platform.loop.frame.listenerCount(), 1u);
}

TEST_F(ProfileTest, SwitchedOffGraphsHideAndKeepSamplingButSectionsGoUnmeasured) {
    profile.displayFPS(Profile::Rect{0, 0, 100, 75});
    profile.displayTimeSlice(Profile::Rect{440, 0, 200, 240});
    profile.setEnabled(false);
    EXPECT_TRUE(profile.uiRoot.children().empty());

    // Sampling goes on although the containers are detached: 1000 / 25 = 40.
    platform.frame(25);
    EXPECT_EQ(profile.fpsGraph()->samples().front(), 40);
    section("walk", 5, 0);
    // The section has already moved the clock by 5 ms, so this frame lasts 5 + 15 = 20 ms and
    // gives 50, even though walk itself was not booked.
    platform.frame(15);
    EXPECT_EQ(profile.fpsGraph()->samples().front(), 50);
    platform.frame(20);
    EXPECT_TRUE(profile.timeSliceGraph()->slices().empty()) << "nothing booked, self neither";

    profile.setEnabled(true);
    EXPECT_EQ(profile.uiRoot.children(),
              (std::vector<OverlayContainer*>{&profile.fpsGraph()->container,
                                              &profile.timeSliceGraph()->container}));
    profile.displayFPS(Profile::Rect{5, 5, 10, 10});
    EXPECT_EQ(profile.fpsGraph()->width(), 100) << "an existing graph stays as made";
}

// White pixels of the picture inside the rectangle.
int WhitePixels(const platform::display::PixelData& picture, int x0, int y0, int x1, int y1) {
    // The mask keeps the top three bits of alpha, red, green and blue, so a pixel counts when each
    // channel is at least 224 and near-white is accepted. x1 and y1 are exclusive.
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((picture.getPixel32(x, y) & 0xFFE0E0E0u) == 0xFFE0E0E0u) ++count;
    return count;
}

TEST_F(ProfileTest, TheGraphsAreDrawnOnTheStageAboveTheGpuStage) {
    using platform::PointerEvent;
    auto& stage = platform::display::DisplayStage::Get();
    profile.displayAll(stage);
    EXPECT_EQ(profile.uiRoot.node()->parent(), &stage);
    EXPECT_TRUE(stage.showsAnything());
    memory->privateFigure = 5000;
    platform.frame();
    section("walk", 4, 0);
    platform.frame(16);

    const auto picture = stage.picture();
    // Frames per second at the top left, out of 75: the frames took 16 ms (62.5, a bar
    // of 63 pixels) and then 20 ms (50), the newest column on the right, the
    // background above the bars.
    EXPECT_EQ(picture->getPixel32(99, 74), ProfileGraph::kBarColour);
    EXPECT_EQ(picture->getPixel32(99, 25), ProfileGraph::kBarColour);
    EXPECT_EQ(picture->getPixel32(99, 24) >> 24, 0x88u);
    EXPECT_EQ(picture->getPixel32(98, 12), ProfileGraph::kBarColour);
    EXPECT_EQ(picture->getPixel32(98, 11) >> 24, 0x88u);
    EXPECT_EQ(picture->getPixel32(97, 74) >> 24, 0x88u) << "older columns: nothing sampled";
    // The time slices at the top right: "self" took nothing, "walk" 4 ms, 3 pixels a
    // millisecond along the bottom row, in the second colour.
    EXPECT_EQ(picture->getPixel32(440 + 11, 239), TimeSliceGraph::kColours[1]);
    EXPECT_EQ(picture->getPixel32(440 + 12, 239) >> 24, 0x88u);
    EXPECT_EQ(picture->getPixel32(440 + 11, 238) >> 24, 0x88u);

    // The memory graph's key shows while the pointer is over the graph.
    EXPECT_EQ(WhitePixels(*stage.picture(), 10, 680, 100, 730), 0);
    // This point lies inside the memory graph, which spans x 0 to 299 and y 660 to 909. The later
    // point (320, 480) falls in the gap between it and the slice graphs at 440.
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 150, 800});
    EXPECT_TRUE(profile.memGraph()->keyShown());
    EXPECT_GT(WhitePixels(*stage.picture(), 10, 680, 100, 730), 10);
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 320, 480});
    EXPECT_FALSE(profile.memGraph()->keyShown());
    EXPECT_EQ(WhitePixels(*stage.picture(), 10, 680, 100, 730), 0);

    // The time slices' key is built at the end of the next frame, largest slice first.
    section("walk", 2, 0);
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 500, 100});
    platform.frame();
    EXPECT_TRUE(profile.timeSliceGraph()->keyDrawn());
    // The pixel lies in the first swatch of the key. walk's 2 ms beat the zero of self, so walk
    // comes first while keeping the second colour it got when it was added.
    EXPECT_EQ(stage.picture()->getPixel32(440 + 10, 10), TimeSliceGraph::kColours[1]);

    // Switched off, the graphs leave the picture.
    profile.setEnabled(false);
    // Zero includes the alpha, so not even the graph's background is left.
    EXPECT_EQ(stage.picture()->getPixel32(99, 74), 0u);
}

TEST_F(ProfileTest, SectionsBookTimeAndMemoryGrowthUnderTheirNames) {
    profile.displayTimeSlice(Profile::Rect{440, 0, 200, 240});
    profile.displayMemSlice(Profile::Rect{440, 241, 200, 481});
    platform.frame();  // the graphs see a frame begin

    // Starting well above zero leaves room for the section that gives back 60000 bytes.
    memory->inUse = 100000;
    section("walk", 7, 35000);
    section("shrink", 2, -60000);
    section("walk", 1, 19999);
    const auto& time = profile.timeSliceGraph()->slices();
    const auto& mem = profile.memSliceGraph()->slices();
    ASSERT_EQ(time.size(), 3u);
    EXPECT_EQ(time[0].name, "self");
    EXPECT_EQ(time[1].name, "walk");
    EXPECT_EQ(time[1].time, 8u);
    EXPECT_EQ(time[2].time, 2u);
    ASSERT_EQ(mem.size(), 3u);
    // 35000 bytes give 3 units and 19999 give 1, so walk has 3 + 1 = 4. Dividing the sum of 54999
    // once would give 5.
    EXPECT_EQ(mem[1].time, 4u) << "units of 10000 bytes, fractions dropped per section";
    EXPECT_EQ(mem[2].time, 0u) << "memory given back books no growth";

    platform.frame();
    const auto& row = profile.timeSliceGraph()->rows().back();
    // self took no time and gets no bar. walk therefore comes first with (7 + 1) * 3 = 24 pixels,
    // and shrink follows at 24 with 2 * 3 = 6.
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].length, 24);
    EXPECT_EQ(row[1].start, 24);
    EXPECT_EQ(row[1].length, 6);
    // Removal acts at once on the time slices. The memory slices keep the entry until a frame ends
    // without a booking for it, which the next frame brings about.
    profile.remove("walk");
    EXPECT_EQ(profile.timeSliceGraph()->slices().size(), 2u);
    EXPECT_EQ(profile.memSliceGraph()->slices().size(), 3u) << "drops it once not booked";
    platform.frame();
    EXPECT_TRUE(profile.memSliceGraph()->slices().empty());
}

TEST_F(ProfileTest, UnpairedStartIsAnError) {
    profile.displayTimeSlice(Profile::Rect{440, 0, 200, 240});
    profile.start();
    EXPECT_TRUE(logged.empty());
    // The measurement opened above has not been stopped, so this start is reported through the
    // error callback and also sets the error manager's flag.
    profile.start();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("starts and stops do not pair up"), std::string::npos) << logged[0];
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

TEST_F(ProfileTest, SelfSliceStaysWhileAValueGraphMeasuresItself) {
    profile.displayTimeSlice(Profile::Rect{440, 0, 200, 240});
    // With just a slice graph on display there is no self slice. Once a value graph joins in, self
    // is booked as well, and it survives at zero milliseconds because a booking, not elapsed time,
    // keeps a slice.
    platform.frames(3);
    EXPECT_TRUE(profile.timeSliceGraph()->slices().empty());

    profile.displayMem(Profile::Rect{0, 660, 300, 250});
    platform.frames(3);
    ASSERT_EQ(profile.timeSliceGraph()->slices().size(), 1u);
    EXPECT_EQ(profile.timeSliceGraph()->slices()[0].name, "self");
    EXPECT_TRUE(logged.empty()) << "self starts and stops pair up";
}

TEST_F(ProfileTest, FramesGraphSamplesEveryFrameAndMemoryGraphEveryTenth) {
    memory->privateFigure = 5000;
    profile.displayFPS(Profile::Rect{0, 0, 100, 75});
    profile.displayMem(Profile::Rect{0, 660, 300, 250});
    // Nine frames stay one short of the memory graph's interval of ten, so its newest sample
    // remains 0 throughout the loop and the frame after it brings the first reading.
    const std::vector<std::int64_t> frameMs = {20, 25, 50, 40, 20, 20, 20, 20, 20};
    for (std::int64_t ms : frameMs) {
        platform.frame(ms);
        // The newest sample is at the front here, whereas the rows of a slice graph have the
        // newest at the back.
        EXPECT_DOUBLE_EQ(profile.fpsGraph()->samples().front(), 1000.0 / ms) << ms;
        EXPECT_EQ(profile.memGraph()->samples().front(), 0);
    }
    EXPECT_EQ(profile.fpsGraph()->curVal.text, "50");
    platform.frame(20);
    EXPECT_EQ(profile.memGraph()->samples().front(), 5000);
    EXPECT_EQ(profile.memGraph()->curVal.text, "5.000k");
    EXPECT_EQ(profile.memGraph()->floor(), 0);
}

TEST_F(ProfileTest, FrameWithinTheSameMillisecondKeepsTheLastFigure) {
    profile.displayFPS(Profile::Rect{0, 0, 100, 75});
    platform.frame(20);
    // No time has passed, so a rate would mean dividing by zero; the last figure of 50 stands
    // instead.
    platform.frame(0);
    EXPECT_EQ(profile.fps(), 50);
    // Two samples of 50 over the graph's 100 columns average to 100 / 100 = 1, with columns not
    // yet sampled counting as zero.
    EXPECT_EQ(profile.fpsGraph()->avgVal.text, "1");
    platform.frame(500);  // a very long frame: a message-level assertion, ignored
    EXPECT_EQ(profile.fps(), 2);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(platform.diagnostics.lines.empty());
}

TEST_F(ProfileTest, FrameLoopCallbacksAreMeasuredUnderTheirNames) {
    GameLoop& loop = GameLoop::Get();
    loop.setupAutoUpdate(platform.loop.frame);
    // As the loop's observer the profile measures around the callback, so seating needs no start
    // and stop of its own.
    loop.setObserver(&profile);
    Callback seating([this](double) { platform.advance(4); });
    loop.registerUpdate(seating, Value(), false, 0, "seating");
    profile.displayTimeSlice(Profile::Rect{440, 0, 200, 240});

    platform.frames(3);
    const auto& row = profile.timeSliceGraph()->rows().back();
    ASSERT_EQ(row.size(), 1u);
    // 4 ms at 3 pixels a millisecond. The name given at registration becomes the slice's name.
    EXPECT_EQ(row[0].length, 12);
    ASSERT_EQ(profile.timeSliceGraph()->slices().size(), 1u);
    EXPECT_EQ(profile.timeSliceGraph()->slices()[0].name, "seating");

    // Unregistering reaches the profile through the loop and drops the slice without waiting for a
    // frame to end.
    loop.unregisterUpdate(seating);
    EXPECT_TRUE(profile.timeSliceGraph()->slices().empty());
}

TEST(ProcessMemoryFiguresTest, ReadsPrivateAndInUsePagesFromStatm) {
    struct Case {
        std::string statm;
        long page;
        double privateBytes, inUseBytes;
    };
    // The text follows Linux's statm, which counts in pages. Private is resident minus shared, 300
    // - 100 = 200 pages, and in use is the sixth field, 500. Where shared exceeds resident, as in
    // 50 - 100, private is held at 0; too few fields or a page size of 0 give 0 for both.
    const std::vector<Case> cases = {
        {"1000 300 100 10 0 500 0\n", 4096, 200 * 4096.0, 500 * 4096.0},
        {"1000 50 100 10 0 500 0", 4096, 0, 500 * 4096.0},
        {"1000 300", 4096, 0, 0},
        {"", 4096, 0, 0},
        {"1000 300 100 10 0 500 0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto figures = ProcessMemoryFigures::Parse(c.statm, c.page);
        EXPECT_EQ(figures.privateBytes, c.privateBytes) << c.statm;
        EXPECT_EQ(figures.inUseBytes, c.inUseBytes) << c.statm;
    }
    // These are live figures of the test process, so no exact value can be expected.
    ProcessMemoryFigures process;
    EXPECT_GT(process.privateBytes(), 0);
    EXPECT_GT(process.inUseBytes(), 0);
}

}  // namespace
