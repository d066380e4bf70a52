/*
 * Checks the volume and pan that effects get and which plays are let through, on the fake device,
 * where a clip ends only when a test ends it. A registered id carries its own volume and pan, the
 * manager applies its scales, and the result is read from the returned channel or from
 * audio.plays(). An empty channel means that nothing was started, while a muted effect still has a
 * channel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/debug/Debug.h"
#include "sound/SoundFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;

namespace {

class SoundEffectsTest : public tulvane::testing::SoundTest {};

TEST_F(SoundEffectsTest, EffectVolumeIsEffectScaleTimesVolumeTimesGlobalScale) {
    struct Case {
        double global, sfx, volume, expected;
    };
    const Case cases[] = {
        {1, 1, 0.5, 0.5}, {0.5, 1, 0.8, 0.4}, {0.5, 0.5, 1, 0.25}, {1, 0, 1, 0}, {1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        sounds().setupGlobalVolume(c.global);
        sounds().setupSfxVolume(c.sfx);
        // The scales are set before the play because the new channel's volume is worked out from
        // them: the second case gives 0.5 * 1 * 0.8 = 0.4.
        auto channel = sounds().playSound(clip("A"), c.volume);
        ASSERT_TRUE(channel);
        EXPECT_DOUBLE_EQ(channel->volume(), c.expected)
            << c.global << " " << c.sfx << " " << c.volume;
    }
}

TEST_F(SoundEffectsTest, PanIsTheIdsUnlessATransformIsGiven) {
    sounds().registerSound("click", clip("A"), 1, -0.5);
    EXPECT_DOUBLE_EQ(sounds().playSoundById("click")->pan(), -0.5);
    // The transform's pan of 0.75 wins over the id's -0.5, but its volume of 0.2 gives way to the
    // id's 1.
    auto transformed = sounds().playSoundById("click", 0, Callback(), SoundTransform{0.2, 0.75});
    EXPECT_DOUBLE_EQ(transformed->pan(), 0.75);
    EXPECT_DOUBLE_EQ(transformed->volume(), 1) << "the transform's volume is replaced";

    auto channel = sounds().playSoundById("click");
    sounds().setupGlobalVolume(0.5);
    // A volume set on a running channel is scaled as well, 0.6 * 0.5 = 0.3, while the pan below is
    // taken as it is.
    sounds().setVolume(channel, 0.6);
    sounds().setPan(channel, 1);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.3);
    EXPECT_DOUBLE_EQ(channel->pan(), 1);
}

TEST_F(SoundEffectsTest, MutedEffectsPlaySilentlyAndStillReportTheirEnd) {
    sounds().registerSound("click", clip("A"), 0.5);
    auto loud = sounds().playSoundById("click");
    sounds().setMuteSfx(true);
    EXPECT_TRUE(sounds().muteSfx());
    int ends = 0;
    // A muted play still starts its clip, at volume 0, so a caller that waits for the end callback
    // gets it.
    auto silent = sounds().playSoundById("click", 0, Callback([&] { ++ends; }));
    ASSERT_TRUE(silent);
    EXPECT_DOUBLE_EQ(silent->volume(), 0);
    EXPECT_DOUBLE_EQ(loud->volume(), 0.5) << "a playing effect keeps its volume";

    audio.plays().back()->end();
    platform.frame();
    EXPECT_EQ(ends, 1);
    // A stopped effect reports nothing.
    auto stopped = sounds().playSoundById("click", 0, Callback([&] { ++ends; }));
    stopped->stop();
    // This also ends the earlier clips, but those have no callback or have already reported, so
    // the count stays at 1.
    audio.endAll();
    platform.frames(2);
    EXPECT_EQ(ends, 1);

    sounds().setMuteSfx(false);
    EXPECT_FALSE(sounds().muteSfx());
    EXPECT_DOUBLE_EQ(sounds().playSoundById("click")->volume(), 0.5);
}

TEST_F(SoundEffectsTest, PlaybackThatCannotStartIsTracedAndGivesNoChannel) {
    Debug::SetDevMode(true);
    sounds().registerSound("click", clip("A"));
    audio.playError = "no free channel";
    // The empty channel is what tells the caller of the failure, so a result must be checked
    // before it is used.
    EXPECT_FALSE(sounds().playSoundById("click"));
    EXPECT_TRUE(platform.diagnostics.contains(
        "Internal error playing audio clip click with error: no free channel"));
    EXPECT_TRUE(errors.empty()) << "a trace, not an error state";
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(SoundEffectsTest, FrameUniqueFilterLetsAnIdThroughOncePerFrame) {
    sounds().registerSound("a", clip("A"));
    sounds().registerSound("b", clip("B"));
    EXPECT_TRUE(sounds().playSoundById("a"));
    EXPECT_TRUE(sounds().playSoundById("a")) << "the filter is off at first";

    sounds().setFrameUnique(true);
    // The two plays above do not count against the filter: "a" passes once more in this same frame
    // and is refused only after that.
    EXPECT_TRUE(sounds().playSoundById("a"));
    EXPECT_FALSE(sounds().playSoundById("a"));
    EXPECT_TRUE(sounds().playSoundById("b"));
    platform.frame();
    EXPECT_TRUE(sounds().playSoundById("a"));
    EXPECT_FALSE(sounds().playSoundById("a"));

    sounds().setFrameUnique(false);
    EXPECT_TRUE(sounds().playSoundById("a"));
    EXPECT_EQ(GameLoop::Get().tickCount(), 0u);
}

TEST_F(SoundEffectsTest, MultipleTracksPlayEachId) {
    sounds().registerSound("a", clip("A"));
    sounds().registerSound("b", clip("B"));
    // The result has one slot per id in the order asked, so the unknown id leaves an empty channel
    // at index 1 and does not keep "b" from playing.
    const auto channels = sounds().playMultipleTracks({"a", "missing", "b"});
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_TRUE(channels[0] && !channels[1] && channels[2]);
    EXPECT_THAT(playedBytes(), ElementsAre("A", "B"));
}

TEST_F(SoundEffectsTest, PanFromAStagePosition) {
    struct Case {
        double x, width, pan;
    };
    const Case cases[] = {{0, 640, -1},  {320, 640, 0},  {480, 640, 0.5},
                          {640, 640, 1}, {-50, 640, -1}, {900, 640, 1}};
    // The stage width maps onto -1 to 1: 480 of 640 is 0.75, and 0.75 * 2 - 1 = 0.5. Positions
    // outside the stage are clamped, so 900, which would give 1.8125, stays at 1.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(SoundManager::GetPan(c.x, c.width), c.pan) << c.x;
}

}  // namespace
