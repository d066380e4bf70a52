/*
 * Checks how SoundManager keeps music going on the fake device. A started track is remembered by
 * its id, gets a new channel when its clip ends, and stays remembered through muting and a plain
 * stop. The remembered ids and the channels now playing are separate state, and several tests turn
 * on that difference: a track can be waiting for its sound, for unmuting or for the next start.
 * Tests end a clip by hand and then run a frame, in which the restart takes place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/debug/Debug.h"
#include "sound/SoundFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;

namespace {

class SoundMusicTest : public tulvane::testing::SoundTest {
protected:
    // The "music" id with two variants at volume 0.3 and pan 0.2.
    void registerMusic() {
        sounds().registerSound("music", clip("M1"), 0.3, 0.2);
        // The 0.9 and -1 given here have no effect, since an id keeps the volume and pan of its
        // first registration.
        sounds().registerSound("music", clip("M2"), 0.9, -1);
    }
    // Needs at least one play, as back() on an empty container is undefined.
    std::shared_ptr<platform::FakeAudioChannel> lastPlay() const { return audio.plays().back(); }
};

TEST_F(SoundMusicTest, TrackPlaysAtMusicScaleTimesItsVolumeTimesGlobalScale) {
    registerMusic();
    sounds().setupGlobalVolume(0.5);
    auto channel = sounds().startMusic("music");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel, sounds().getMusicChannel());
    EXPECT_EQ(channel, sounds().getMusicTrack("music"));
    EXPECT_TRUE(sounds().isMusicPlaying());
    // The music scale is still 1, so the volume is 1 * 0.3 * 0.5 = 0.15.
    EXPECT_DOUBLE_EQ(channel->volume(), 0.15);
    EXPECT_DOUBLE_EQ(channel->pan(), 0.2);
    // The device is not asked to loop. The manager starts a new play at each end, which is how the
    // variant can change.
    EXPECT_EQ(lastPlay()->loops(), 0);
    // Asking again while it plays starts nothing new.
    EXPECT_EQ(sounds().startMusicTrack("music"), channel);
    EXPECT_EQ(audio.plays().size(), 1u);
}

TEST_F(SoundMusicTest, FinishedTrackRestartsWithARandomVariantAndAStoppedOneDoesNot) {
    registerMusic();
    // One draw for each start: 0.1 picks M1, 0.9 picks M2 and 0.2 picks M1 again.
    platform.random.queue({0.1, 0.9, 0.2});
    sounds().startMusic("music");
    lastPlay()->end();
    // The next play begins in this frame; without it lastPlay() would still be the clip that has
    // ended.
    platform.frame();
    lastPlay()->end();
    platform.frame();
    EXPECT_THAT(playedBytes(), ElementsAre("M1", "M2", "M1"));
    EXPECT_TRUE(sounds().isMusicPlaying());
    EXPECT_EQ(sounds().getMusicChannel(), lastPlay());

    sounds().stopMusic();
    EXPECT_TRUE(lastPlay()->stopped());
    EXPECT_FALSE(sounds().isMusicPlaying());
    // An end after the stop must not bring the track back, so the count stays at the three plays
    // made before.
    audio.endAll();
    platform.frames(2);
    EXPECT_EQ(audio.plays().size(), 3u);
}

TEST_F(SoundMusicTest, MutedStartBeginsWhenUnmuted) {
    registerMusic();
    sounds().setMuteMusic(true);
    EXPECT_TRUE(sounds().muteMusic());
    // No channel and no play, but the id is remembered, so unmuting alone starts the track.
    EXPECT_FALSE(sounds().startMusic("music"));
    EXPECT_TRUE(audio.plays().empty());

    sounds().setMuteMusic(false);
    EXPECT_FALSE(sounds().muteMusic());
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(sounds().getMusicChannel(), lastPlay());
    EXPECT_DOUBLE_EQ(lastPlay()->volume(), 0.3);
}

TEST_F(SoundMusicTest, MutingStopsThePlayingTrackAndUnmutingStartsItAgain) {
    registerMusic();
    // The second draw is for the start after unmuting. That is a fresh play with its own choice of
    // variant, not the stopped clip going on.
    platform.random.queue({0.1, 0.9});
    sounds().startMusic("music");
    sounds().setMuteMusic(true);
    EXPECT_TRUE(lastPlay()->stopped());
    EXPECT_FALSE(sounds().isMusicPlaying());
    // Muting again while nothing plays only keeps the scale at 0.
    sounds().setMuteMusic(true);
    EXPECT_EQ(audio.plays().size(), 1u);

    sounds().setMuteMusic(false);
    EXPECT_THAT(playedBytes(), ElementsAre("M1", "M2"));
    // Unmuting while it plays changes only the scale.
    sounds().setMuteMusic(false);
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(SoundMusicTest, MusicAskedForBeforeItsSoundStartsWhenTheFileArrives) {
    EXPECT_FALSE(sounds().startMusic("music"));
    EXPECT_FALSE(sounds().isMusicPlaying());

    ASSERT_TRUE(load("music", "sound/MUS_Bubbles.mp3", "M", 0.3));
    // The play has begun by the time load() returns, with no second call to startMusic().
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(BytesOf(lastPlay()), "M");
    EXPECT_EQ(sounds().getMusicChannel(), lastPlay());
}

TEST_F(SoundMusicTest, MusicOffInThePlayersRecordKeepsTheLoadedTrackWaiting) {
    sounds().setMuteMusic(true);
    sounds().startMusic("music");
    ASSERT_TRUE(load("music", "sound/MUS_Bubbles.mp3", "M", 0.3));
    EXPECT_TRUE(audio.plays().empty());
    // The last of three conditions to be met here: the track has been asked for, its sound is
    // loaded, and music is not muted.
    sounds().setMuteMusic(false);
    ASSERT_EQ(audio.plays().size(), 1u);
}

TEST_F(SoundMusicTest, StartMusicWithAnIdForgetsTheOtherTracks) {
    registerMusic();
    sounds().registerSound("menu", clip("X"));
    sounds().startMusicTrack("menu");
    sounds().startMusicTrack("music");
    // With two tracks playing this gives the channel of "menu", so a particular track has to be
    // reached by its id.
    EXPECT_EQ(sounds().getMusicChannel(), sounds().getMusicTrack("menu"));

    // Unlike startMusicTrack(), this does not leave a playing track alone: the running "music" is
    // stopped too and begins anew.
    sounds().startMusic("music");
    EXPECT_TRUE(audio.plays()[0]->stopped());
    EXPECT_TRUE(audio.plays()[1]->stopped());
    EXPECT_FALSE(sounds().getMusicTrack("menu"));
    // Without an id, every remembered track starts again: only "music" is left.
    sounds().startMusic();
    // The four plays are "menu", "music", "music" started by id, and the restart without an id.
    EXPECT_EQ(audio.plays().size(), 4u);
    EXPECT_NE(BytesOf(lastPlay()), "X");
}

TEST_F(SoundMusicTest, StoppingOneTrackAndClearingIt) {
    registerMusic();
    sounds().registerSound("menu", clip("X"));
    sounds().startMusicTrack("menu");
    sounds().startMusicTrack("music");

    // Stopping by id ends the channel but keeps the id remembered; the true passed in the next
    // stop makes the manager forget it.
    sounds().stopMusic("menu");
    EXPECT_FALSE(sounds().getMusicTrack("menu"));
    EXPECT_TRUE(sounds().getMusicTrack("music"));
    sounds().stopMusic("music", true);
    EXPECT_FALSE(sounds().isMusicPlaying());

    // "menu" is still remembered, "music" is forgotten.
    sounds().startMusic();
    EXPECT_TRUE(sounds().getMusicTrack("menu"));
    EXPECT_FALSE(sounds().getMusicTrack("music"));
    sounds().stopMusic("unknown", true);
    EXPECT_TRUE(sounds().isMusicPlaying());
}

TEST_F(SoundMusicTest, RestartStopsTheMusicAndTheNextStartPlaysTheKeptSound) {
    registerMusic();
    sounds().startMusic("music");
    sounds().stopMusic();
    EXPECT_FALSE(sounds().isMusicPlaying());
    // The registered sound outlives the stop, so starting again takes a new play but no new load.
    EXPECT_TRUE(sounds().startMusic("music"));
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(SoundMusicTest, TracesOnTheMusicChannel) {
    Debug::SetDevMode(true);
    Debug::Get().setEnabled(SoundManager::MUSIC_TRACE_CHANNEL);
    EXPECT_FALSE(sounds().startMusic("music"));
    // The waiting track starts as soon as the first clip is registered, so lastPlay() is valid on
    // the next line.
    registerMusic();
    lastPlay()->end();
    platform.frame();
    audio.playError = "device lost";
    sounds().stopMusic();
    sounds().startMusic();

    // The first Starting comes from the start without a sound, and its Success only once
    // registerMusic() supplies a clip. The ended clip adds the next three lines, and the start
    // that the device refuses adds the last two. Stopping traces nothing with the id.
    const std::vector<std::string> expected = {
        "[SoundManagerMusic] Starting music track: music",
        "[SoundManagerMusic] Success starting: music",
        "[SoundManagerMusic] Music track complete: music",
        "[SoundManagerMusic] Starting music track: music",
        "[SoundManagerMusic] Success starting: music",
        "[SoundManagerMusic] Starting music track: music",
        "Internal error playing music track music with error: device lost",
    };
    std::vector<std::string> lines;
    for (const std::string& line : platform.diagnostics.lines) {
        // The search is case-sensitive, so the channel name in brackets does not match by itself;
        // only lines with the lowercase id are kept.
        if (line.find("music") != std::string::npos) lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(sounds().isMusicPlaying());
    // Remembered without a channel: the next sound of the id starts it.
    audio.playError.clear();
    sounds().registerSound("music", clip("M3"));
    EXPECT_TRUE(sounds().isMusicPlaying());
}

}  // namespace
