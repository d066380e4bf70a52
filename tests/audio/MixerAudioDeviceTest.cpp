/*
 * Drives a MixerAudioDevice on SDL's dummy driver, so no sound hardware is needed. The device is
 * given the fake platform's completions, and the tests turn that platform's main loop until the
 * end of a play arrives through the channel's `completed` signal. Plays that are meant to end get
 * few loops; plays that must still be busy when they are stopped get 500. The fixture keeps one
 * device open at a time, because opening a second beside it throws.
 */
#include <gtest/gtest.h>

#include "support/ToneWav.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/MixerChannel.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakePlatform.h"
#include "support/TurnLoop.h"

using namespace tulvane::platform;

namespace {

class MixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the device is built, since SDL picks its driver when audio is opened.
        // The 1 replaces a driver already named in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<MixerAudioDevice>(platform.completions);
    }

    // Runs main-loop turns until the condition holds, waiting for the audio thread's
    // reports in short steps; gives up after a few seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        using std::chrono::milliseconds;
        // The condition is tried before the first turn, so one that already holds costs no
        // waiting. 400 steps of about 10 ms make up the few seconds.
        return done() || tulvane::testing::TurnLoop(platform)
                             .waitingAtMost(milliseconds(10), milliseconds(10))
                             .until(done, 400);
    }

    // `ends` is held by reference, so the counter must live as long as a report can still come.
    // Connecting after play() is early enough because reports are delivered by main-loop turns,
    // and none runs in between.
    std::shared_ptr<AudioChannel> play(const std::shared_ptr<AudioClip>& clip, int loops,
                                       int& ends) {
        auto channel = audio->play(clip, loops, 0.5, 0.0);
        channel->completed.connect([&ends] { ++ends; });
        return channel;
    }

    FakePlatform platform;
    // Declared after `platform`, so it is destroyed while the completions it was given still
    // exist.
    std::unique_ptr<MixerAudioDevice> audio;
};

TEST_F(MixerAudioDeviceTest, DecodedSoundPlaysToItsEndAndReportsItOnTheMainThread) {
    auto clip = audio->decode(tulvane::testing::ToneWav(50));
    std::vector<std::thread::id> threads;
    auto once = audio->play(clip, 0, 0.5, -0.5);
    once->completed.connect([&] { threads.push_back(std::this_thread::get_id()); });
    // A looped play must report one end for the whole play, not one per pass.
    int loopedEnds = 0;
    auto looped = play(clip, 1, loopedEnds);
    EXPECT_EQ(audio->busyChannels(), 2);

    ASSERT_TRUE(pumpUntil([&] { return threads.size() == 1 && loopedEnds == 1; }));
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_FALSE(once->playing());
    EXPECT_FALSE(looped->playing());
    EXPECT_EQ(audio->busyChannels(), 0);
    // A duplicate report still under way would be delivered in these extra turns.
    platform.frames(3);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(loopedEnds, 1);
}

TEST_F(MixerAudioDeviceTest, StoppedSoundGivesNoCompletionAndItsChannelServesTheNextPlay) {
    auto clip = audio->decode(tulvane::testing::ToneWav(50));
    int stoppedEnds = 0;
    // With 500 loops the sound cannot run out by itself during the test.
    auto stopped = play(clip, 500, stoppedEnds);
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    EXPECT_EQ(audio->busyChannels(), 0);

    // Started before the halt's report is delivered, on the channel number just freed.
    int reusedEnds = 0;
    auto reused = play(clip, 500, reusedEnds);
    // Without the same number, the checks below would say nothing about a late report reaching the
    // wrong play.
    EXPECT_EQ(std::static_pointer_cast<MixerChannel>(reused)->number(),
              std::static_pointer_cast<MixerChannel>(stopped)->number());
    platform.frames(2);
    EXPECT_TRUE(reused->playing()) << "the stopped play's report must not end the new one";
    EXPECT_EQ(reusedEnds, 0);
    reused->stop();

    int nextEnds = 0;
    auto next = play(clip, 0, nextEnds);
    ASSERT_TRUE(pumpUntil([&] { return nextEnds == 1; }));
    EXPECT_EQ(stoppedEnds, 0);
    EXPECT_EQ(reusedEnds, 0);
    // Stopping a handle whose play is long over must not disturb later plays.
    stopped->stop();
    platform.frame();
    EXPECT_EQ(nextEnds, 1);
}

TEST_F(MixerAudioDeviceTest, MapsVolumeAndPanToTheMixer) {
    struct Case {
        double value;
        int volume;
        int left, right;
    };
    // Each value is tried as volume and as pan. Volume is clamped to 0..1 and scaled to 128, so
    // 0.5 gives 64 and 2.0 gives 128. Pan is clamped to -1..1 and lowers the far side only: 0.5
    // keeps right at 255 and gives left 255 * 0.5 = 127.5, rounded to 128.
    const std::vector<Case> cases = {
        {-1.0, 0, 255, 0},   {-0.5, 0, 255, 128}, {0.0, 0, 255, 255},
        {0.5, 64, 128, 255}, {1.0, 128, 0, 255},  {2.0, 128, 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MixerChannel::MixerVolume(c.value), c.volume) << c.value;
        std::uint8_t left = 0, right = 0;
        MixerChannel::MixerPanning(c.value, left, right);
        EXPECT_EQ(left, c.left) << c.value;
        EXPECT_EQ(right, c.right) << c.value;
    }
}

TEST_F(MixerAudioDeviceTest, RefusesWhatItCannotDecodeOrPlay) {
    EXPECT_THROW(audio->decode(""), AudioError);
    EXPECT_THROW(audio->decode("not a sound at all, only some text"), AudioError);
    EXPECT_THROW(MixerAudioDevice second(platform.completions), AudioError);

    FakeAudioDevice fake(platform.completions);
    // A clip decoded by another kind of device is refused, just like a null one.
    EXPECT_THROW(audio->play(fake.decode("x"), 0, 1, 0), AudioError);
    EXPECT_THROW(audio->play(nullptr, 0, 1, 0), AudioError);

    auto clip = audio->decode(tulvane::testing::ToneWav(50));
    std::vector<std::shared_ptr<AudioChannel>> all;
    for (int i = 0; i < MixerAudioDevice::kChannels; ++i)
        all.push_back(audio->play(clip, 500, 1, 0));
    try {
        audio->play(clip, 0, 1, 0);
        ADD_FAILURE() << "every channel is busy";
    } catch (const AudioError& e) {
        EXPECT_STREQ(e.what(), "No free audio channel");
    }
    for (auto& channel : all) channel->stop();
    EXPECT_EQ(audio->busyChannels(), 0);
}

TEST_F(MixerAudioDeviceTest, ChannelsAndClipsOutliveTheirDeviceHarmlessly) {
    auto clip = audio->decode(tulvane::testing::ToneWav(50));
    int ends = 0;
    auto channel = play(clip, 500, ends);
    // Closes the device under a running play while the test still holds its channel and clip.
    audio.reset();
    channel->setVolume(0.2);
    channel->stop();
    platform.frames(2);
    EXPECT_EQ(ends, 0);

    audio = std::make_unique<MixerAudioDevice>(platform.completions);
    EXPECT_THROW(audio->play(clip, 0, 1, 0), AudioError) << "decoded for the closed device";
    int freshEnds = 0;
    // The returned channel is dropped at once; the completion has to arrive all the same.
    play(audio->decode(tulvane::testing::ToneWav(20)), 0, freshEnds);
    ASSERT_TRUE(pumpUntil([&] { return freshEnds == 1; }));
}

}  // namespace
