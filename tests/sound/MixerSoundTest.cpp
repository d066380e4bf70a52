#include <gtest/gtest.h>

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

using namespace tulvane;

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string ToneWav(int milliseconds) {
    constexpr std::uint32_t kRate = 22050;
    const std::uint32_t samples = kRate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::string data;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto sample = static_cast<std::int16_t>(
            std::lround(8000.0 * std::sin(2 * std::numbers::pi * 440 * t)));
        PutLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
    }
    std::string wav = "RIFF";
    PutLittleEndian(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);  // PCM
    PutLittleEndian(wav, 1, 2);  // mono
    PutLittleEndian(wav, kRate, 4);
    PutLittleEndian(wav, kRate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    wav += "data";
    PutLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

// The same ground with the SDL mixer on its dummy driver in place of the fake device.
class MixerSoundTest : public tulvane::testing::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = std::make_unique<platform::MixerAudioDevice>(platform.completions);
        platform::AudioDevice::Install(mixer.get());
    }
    void TearDown() override {
        SoundTest::TearDown();
        mixer.reset();
    }

    // Main-loop turns with short waits for the audio thread; gives up after a few seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            platform.completions.waitFor(std::chrono::milliseconds(10));
            platform.frame();
        }
        return done();
    }

    std::unique_ptr<platform::MixerAudioDevice> mixer;
};

TEST_F(MixerSoundTest, LoadedSoundPlaysAndItsEndArrivesOnTheMainThread) {
    ASSERT_TRUE(load("click", "sound/click.wav", ToneWav(60), 0.5));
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
    sounds().registerSound("music", mixer->decode(ToneWav(40)), 0.3);
    auto first = sounds().startMusic("music");
    ASSERT_TRUE(first);
    ASSERT_TRUE(pumpUntil([&] {
        auto now = sounds().getMusicChannel();
        return now && now != first;
    }));
    EXPECT_FALSE(first->playing());

    sounds().stopMusic();
    EXPECT_EQ(mixer->busyChannels(), 0);
    platform.frames(5);
    EXPECT_FALSE(sounds().isMusicPlaying());
    EXPECT_EQ(mixer->busyChannels(), 0);
}

}  // namespace
