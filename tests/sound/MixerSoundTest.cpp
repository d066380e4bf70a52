/*
 * Plays generated tones through the SDL mixer device, so that clips end by themselves in real time
 * and not when a test says so. The device takes the place of the fake one that the base fixture
 * installs, while the sound manager and the main loop stay the same. Tests start a sound, pump
 * main-loop turns until a callback or a new channel shows, and compare busyChannels() with what
 * the sound manager reports.
 */
#include <gtest/gtest.h>

#include "support/ToneWav.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/MixerAudioDevice.h"
#include "sound/SoundFixture.h"
#include "support/TurnLoop.h"

using namespace tulvane;

namespace {

// The same ground with the SDL mixer on its dummy driver in place of the fake device.
class MixerSoundTest : public tulvane::testing::SoundTest {
protected:
    void SetUp() override {
        // The base installs its fake device here, so the mixer must be installed afterwards. The
        // driver variable must be set before the mixer is made, since SDL picks its driver when
        // audio is opened.
        SoundTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = std::make_unique<platform::MixerAudioDevice>(platform.completions);
        platform::AudioDevice::Install(mixer.get());
    }
    void TearDown() override {
        // The base uninstalls the device first; freeing the mixer before that would leave the
        // installed pointer dangling.
        SoundTest::TearDown();
        mixer.reset();
    }

    // Main-loop turns with short waits for the audio thread; gives up after a few seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        using std::chrono::milliseconds;
        // A condition that already holds costs no turn; otherwise 400 turns are the limit.
        return done() || tulvane::testing::TurnLoop(platform)
                             .waitingAtMost(milliseconds(10), milliseconds(10))
                             .until(done, 400);
    }

    std::unique_ptr<platform::MixerAudioDevice> mixer;
};

TEST_F(MixerSoundTest, LoadedSoundPlaysAndItsEndArrivesOnTheMainThread) {
    ASSERT_TRUE(load("click", "sound/click.wav", tulvane::testing::ToneWav(60), 0.5));
    std::vector<std::thread::id> ends;
    auto channel = sounds().playSoundById(
        "click", 0, Callback([&] { ends.push_back(std::this_thread::get_id()); }));
    ASSERT_TRUE(channel);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.5);
    EXPECT_EQ(mixer->busyChannels(), 1);

    ASSERT_TRUE(pumpUntil([&] { return !ends.empty(); }));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::this_thread::get_id());
    EXPECT_FALSE(channel->playing());
}

TEST_F(MixerSoundTest, MusicStartsAgainAfterItsEndAndStopsForGood) {
    sounds().registerSound("music", mixer->decode(tulvane::testing::ToneWav(40)), 0.3);
    auto first = sounds().startMusic("music");
    ASSERT_TRUE(first);
    // The channel may be empty between the end and the restart, hence the check of now before the
    // comparison.
    ASSERT_TRUE(pumpUntil([&] {
        auto now = sounds().getMusicChannel();
        return now && now != first;
    }));
    EXPECT_FALSE(first->playing());

    sounds().stopMusic();
    EXPECT_EQ(mixer->busyChannels(), 0);
    // These frames give an end notice still under way its chance; a wrong restart would show as a
    // busy channel.
    platform.frames(5);
    EXPECT_FALSE(sounds().isMusicPlaying());
    EXPECT_EQ(mixer->busyChannels(), 0);
}

}  // namespace
