/*
 * Tests the fake audio device that stands in for real playback. Clips are made from plain strings,
 * and channels end only when a test says so through end, advance or endAll. Completions are queued
 * and reach listeners at the next platform.frame(), so the tests check the state both before and
 * after a frame. Stopping, looping and injected errors are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane::platform;

namespace {

class FakeAudioDeviceTest : public ::testing::Test {
protected:
    // Starts a clip at full volume and centre pan and logs its bytes when it completes, so the log
    // tells which sound ended and in what order. The downcast relies on this device handing out
    // FakeAudioChannel objects.
    std::shared_ptr<FakeAudioChannel> play(const std::string& bytes, int loops = 0) {
        auto channel = audio.play(audio.decode(bytes), loops, 1.0, 0.0);
        channel->completed.connect([this, bytes] { completions.push_back(bytes); });
        return std::static_pointer_cast<FakeAudioChannel>(channel);
    }

    FakePlatform platform;
    // Must be declared after platform, since members are initialized in declaration order and this
    // one takes the platform's completion queue.
    FakeAudioDevice audio{platform.completions};
    std::vector<std::string> completions;
};

TEST_F(FakeAudioDeviceTest, ChannelClampsVolumeAndPan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double given, volume, pan;
    };
    // One input drives both settings because their ranges differ: volume is held to 0..1 and pan
    // to -1..1. So -0.5 becomes volume 0 but stays a valid pan, and NaN becomes 0 for both.
    const std::vector<Case> cases = {
        {0.3, 0.3, 0.3}, {-0.5, 0.0, -0.5}, {2.0, 1.0, 1.0}, {-3.0, 0.0, -1.0}, {nan, 0.0, 0.0},
    };
    auto channel = play("click");
    for (const Case& c : cases) {
        channel->setVolume(c.given);
        channel->setPan(c.given);
        EXPECT_EQ(channel->volume(), c.volume) << c.given;
        EXPECT_EQ(channel->pan(), c.pan) << c.given;
        // The starting values passed to play must be clamped in the same way as those set later.
        auto started = audio.play(audio.decode("x"), 0, c.given, c.given);
        EXPECT_EQ(started->volume(), c.volume) << c.given;
        EXPECT_EQ(started->pan(), c.pan) << c.given;
    }
}

TEST_F(FakeAudioDeviceTest, EndArrivesOnceAtTheNextDrain) {
    auto channel = play("music");
    channel->end();
    // A second end before the frame must not queue a second completion.
    channel->end();
    EXPECT_TRUE(completions.empty()) << "not before the main loop delivers it";
    EXPECT_TRUE(channel->playing());

    platform.frame();
    EXPECT_EQ(completions, std::vector<std::string>{"music"});
    EXPECT_FALSE(channel->playing());
    // A natural end and a stop remain distinguishable: both leave the channel silent, but only
    // stop() sets stopped.
    EXPECT_FALSE(channel->stopped());
    platform.frame();
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(FakeAudioDeviceTest, StopGivesNoCompletionEvenWithTheEndOnItsWay) {
    auto stoppedEarly = play("early");
    stoppedEarly->stop();
    auto stoppedLate = play("late");
    stoppedLate->end();
    // The completion is already queued here, so stopping has to suppress it before the frame
    // delivers it.
    stoppedLate->stop();
    platform.frame();

    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(stoppedEarly->stopped());
    EXPECT_TRUE(stoppedLate->stopped());
    stoppedLate->end();
    platform.frame();
    EXPECT_TRUE(completions.empty()) << "a stopped play does not end again";
}

TEST_F(FakeAudioDeviceTest, LoopsPlayOneMoreTimeThanTheirCount) {
    // A loop count of 2 means three plays in total: two advances only finish repetitions, and the
    // third ends the channel.
    auto channel = play("loop", 2);
    channel->advance();
    channel->advance();
    platform.frame();
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(channel->repetitionsPlayed(), 2);
    channel->advance();
    platform.frame();
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(FakeAudioDeviceTest, RecordsPlaysAndFailsOnRequest) {
    play("a");
    auto b = play("b");
    b->stop();
    play("c");
    ASSERT_EQ(audio.plays().size(), 3u);
    EXPECT_EQ(audio.plays()[1]->clip().bytes(), "b");
    // The stopped "b" stays in the record of plays but leaves the playing list, so "c" moves up to
    // index 1.
    ASSERT_EQ(audio.playing().size(), 2u);
    EXPECT_EQ(audio.playing()[1]->clip().bytes(), "c");
    audio.endAll();
    platform.frame();
    EXPECT_EQ(completions, (std::vector<std::string>{"a", "c"}));

    EXPECT_THROW(audio.decode(""), AudioError);
    auto clip = audio.decode("d");
    audio.playError = "device lost";
    try {
        audio.play(clip, 0, 1, 0);
        ADD_FAILURE() << "play should fail";
    } catch (const AudioError& e) {
        EXPECT_STREQ(e.what(), "device lost");
    }
    // The failed play was not recorded, so the count is still the three from before.
    EXPECT_EQ(audio.plays().size(), 3u);
    audio.decodeError = "bad data";
    EXPECT_THROW(audio.decode("e"), AudioError);
}

}  // namespace
