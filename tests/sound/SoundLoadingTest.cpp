/*
 * Follows a sound from its data row to a playable id. loadSoundFromXML or loadSound asks the asset
 * manager for the files, arrive() turns the main loop until the callbacks have come, and each
 * decoded file becomes a variant of its id. A play asked for too early belongs to the same path,
 * as the manager keeps it and starts it when the sound arrives. Queued random draws fix which
 * files and variants are chosen, and the arrived list grows over a whole test, so later waits
 * count the earlier files too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/debug/Debug.h"
#include "sound/SoundFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class SoundLoadingTest : public tulvane::testing::SoundTest {
protected:
    // Which of the paths the asset manager has been asked for.
    std::vector<std::string> requested(const std::vector<std::string>& paths) {
        std::vector<std::string> result;
        for (const std::string& path : paths) {
            // A key that has been asked for gives back its url; any other result counts as not
            // requested. The list follows the order of paths and not that of the requests, so
            // expected files are written in the order of the full list.
            if (assets().getAssetUrlFromKey(url(path)) == url(path)) result.push_back(path);
        }
        return result;
    }
};

TEST_F(SoundLoadingTest, RowRequestsItsFiles) {
    struct Case {
        const char* name;
        const char* xml;
        // Random numbers queued for the row. They must match what the row uses up, since the test
        // expects none to be left pending.
        std::vector<double> draws;
        int count;
        std::vector<std::string> files;
        bool warns;
    };
    const std::vector<std::string> all = {"s/a.mp3", "s/b.mp3", "s/c.mp3", "s/own.mp3"};
    // In the first case 0.9 over three files lands on the third, s/c.mp3, and 0.1 over the two
    // left lands on the first, s/a.mp3. A numFiles of 5 with two files still uses two draws, and
    // it is the one case that warns.
    const Case cases[] = {
        {"numFiles draws different files without their url",
         R"(<data id="x" numFiles="2"><file url="s/a.mp3"/><file url="s/b.mp3"/>)"
         R"(<file url="s/c.mp3"/></data>)",
         {0.9, 0.1},
         2,
         {"s/a.mp3", "s/c.mp3"},
         false},
        {"every file and the row's own url",
         R"(<data id="x" url="s/own.mp3"><file url="s/a.mp3"/><file url="s/b.mp3"/></data>)",
         {},
         3,
         {"s/a.mp3", "s/b.mp3", "s/own.mp3"},
         false},
        {"only the row's url",
         R"(<data id="x" url="s/own.mp3" vol=".5"/>)",
         {},
         1,
         {"s/own.mp3"},
         false},
        {"numFiles above the number of files takes them all",
         R"(<data id="x" numFiles="5"><file url="s/a.mp3"/><file url="s/b.mp3"/></data>)",
         {0.7, 0.2},
         2,
         {"s/a.mp3", "s/b.mp3"},
         true},
        {"an empty row", R"(<data id="x"/>)", {}, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, requested() would also report the files of the cases before.
        assets().reset();
        errors.clear();
        platform.diagnostics.clear();
        for (double draw : c.draws) platform.random.queue(draw);
        EXPECT_EQ(sounds().loadSoundFromXML(row(c.xml)), c.count);
        EXPECT_EQ(requested(all), c.files);
        EXPECT_EQ(platform.random.pending(), 0u);
        // A warning at most; never the error state of an empty draw.
        ASSERT_EQ(errors.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_THAT(errors[0], HasSubstr("has 2; all of them are loaded"));
        }
    }
}

TEST_F(SoundLoadingTest, EachFileCallsBackWithTheIdAndBecomesAVariant) {
    put("s/a.mp3", "A");
    put("s/b.mp3", "B");
    const int count =
        sounds().loadSoundFromXML(row(R"(<data id="click"><file url="s/a.mp3" vol=".5" pan="-1"/>)"
                                      R"(<file url="s/b.mp3" vol="1" pan="1"/></data>)"),
                                  record());
    ASSERT_EQ(count, 2);
    ASSERT_TRUE(arrive(2));
    EXPECT_THAT(arrived, ElementsAre("click", "click"));
    // Handed over to the sound: the asset manager keeps no copy.
    EXPECT_FALSE(assets().hasAsset(url("s/a.mp3")));
    EXPECT_FALSE(assets().hasAsset(url("s/b.mp3")));

    // Two variants share the draws evenly, so 0.0 plays the first and 0.99 the second. The
    // expected order A, B holds because s/a.mp3 arrives first.
    platform.random.queue({0.0, 0.99});
    auto first = sounds().playSoundById("click");
    auto second = sounds().playSoundById("click");
    ASSERT_TRUE(first && second);
    EXPECT_THAT(playedBytes(), ElementsAre("A", "B"));
    // Every variant has the volume and pan of the file that arrived first.
    for (const auto& play : audio.plays()) {
        EXPECT_DOUBLE_EQ(play->volume(), 0.5);
        EXPECT_DOUBLE_EQ(play->pan(), -1);
    }
}

TEST_F(SoundLoadingTest, RowWithoutVolumePlaysSilently) {
    put("s/quiet.mp3", "Q");
    sounds().loadSoundFromXML(row(R"(<data id="quiet" url="s/quiet.mp3"/>)"), record());
    ASSERT_TRUE(arrive(1));
    // A missing vol reads as 0 and not as full volume, yet the play still gives a channel. A row
    // that is meant to be heard has to state its vol.
    auto channel = sounds().playSoundById("quiet");
    ASSERT_TRUE(channel);
    EXPECT_DOUBLE_EQ(channel->volume(), 0);
}

TEST_F(SoundLoadingTest, TwoPlaysBeforeTheLoadGiveOnePlayOfTheSecond) {
    std::vector<std::string> ends;
    EXPECT_FALSE(sounds().playSoundById("click", 0, Callback([&] { ends.push_back("first"); })));
    // One waiting play is kept per id, so this request replaces the first together with its loop
    // count and callback.
    EXPECT_FALSE(sounds().playSoundById("click", 3, Callback([&] { ends.push_back("second"); })));
    // Not remembered: asked for without queueing.
    EXPECT_FALSE(sounds().playSoundById("other", 0, Callback(), std::nullopt, false));
    EXPECT_TRUE(audio.plays().empty());

    ASSERT_TRUE(load("click", "s/click.mp3", "C", 0.5));
    put("s/other.mp3", "O");
    sounds().loadSound("other", url("s/other.mp3"), 1, 0, -1, record());
    // Two in total: one file came with load() above and one is "other", whose arrival must start
    // nothing.
    ASSERT_TRUE(arrive(2));
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0]->loops(), 3);
    EXPECT_DOUBLE_EQ(audio.plays()[0]->volume(), 0.5);

    audio.endAll();
    platform.frames(2);
    // The replaced request's callback is dropped, so its caller never hears of an end.
    EXPECT_THAT(ends, ElementsAre("second"));
    // The waiting play happened once; the next file of the id plays nothing by itself.
    ASSERT_TRUE(load("click", "s/click2.mp3", "D"));
    EXPECT_EQ(audio.plays().size(), 1u);
}

TEST_F(SoundLoadingTest, FileWithoutBytesRegistersNothingButStillCallsBack) {
    EXPECT_FALSE(sounds().playSoundById("empty"));
    ASSERT_TRUE(load("empty", "s/empty.mp3", ""));
    EXPECT_THAT(arrived, ElementsAre("empty"));
    // An empty file is turned away before the device is asked to decode it. The play that was
    // waiting for the id is not started, and the id stays unknown.
    EXPECT_EQ(audio.decodes, 0);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(sounds().playSoundById("empty"));
}

TEST_F(SoundLoadingTest, RestartLoadsTheSameFilesWithoutAddingVariantsAgain) {
    put("s/a.mp3", "A");
    put("s/b.mp3", "B");
    const auto soundRow = row(R"(<data id="click" vol=".5"><file url="s/a.mp3" vol=".5"/>)"
                              R"(<file url="s/b.mp3" vol=".5"/></data>)");
    sounds().loadSoundFromXML(soundRow, record());
    ASSERT_TRUE(arrive(2));

    // What the in-app restart does to these two managers, then its boot's lazy load.
    assets().reset();
    sounds().stopMusic();
    sounds().loadSoundFromXML(soundRow, record());
    // Four in total, two from each load: the callbacks come again even though the sounds are
    // already there.
    ASSERT_TRUE(arrive(4));
    // The second pair of files is not decoded again, which is what keeps the id at two variants.
    EXPECT_EQ(audio.decodes, 2);
    // The repeated copies are taken out of the asset manager as well, although no new sound is
    // made of them.
    EXPECT_FALSE(assets().hasAsset(url("s/a.mp3")));

    // Two variants, each half of the draws; four would put A in the second quarter.
    platform.random.queue({0.0, 0.3, 0.6, 0.9});
    for (int i = 0; i < 4; ++i) sounds().playSoundById("click");
    EXPECT_THAT(playedBytes(), ElementsAre("A", "A", "B", "B"));
}

TEST_F(SoundLoadingTest, UndecodableFileIsTracedAndLeftOut) {
    Debug::SetDevMode(true);
    audio.decodeError = "not a sound";
    put("s/bad.mp3", "garbage");
    // Leaves a play waiting for the id, so a file wrongly accepted would show up in audio.plays()
    // at the end.
    sounds().playSoundById("bad");
    sounds().loadSound("bad", url("s/bad.mp3"), 1, 0, -1, record());
    // The callback comes despite the failed decode, so code that counts arrivals does not wait
    // forever for a bad file.
    ASSERT_TRUE(arrive(1));
    EXPECT_THAT(arrived, ElementsAre("bad"));
    EXPECT_TRUE(platform.diagnostics.contains(
        "Cannot decode sound file bundle:s/bad.mp3 of bad with error: not a sound"));
    EXPECT_FALSE(assets().hasAsset(url("s/bad.mp3")));

    // Not fetched again, and no error state.
    for (int i = 0; i < 30; ++i) {
        // The turns and short waits give a repeated fetch the time to show up as another decode or
        // arrival.
        platform.frame();
        platform.completions.waitFor(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(audio.decodes, 1);
    EXPECT_THAT(arrived, ElementsAre("bad"));
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    EXPECT_FALSE(sounds().playSoundById("bad"));
    EXPECT_TRUE(audio.plays().empty());
}

}  // namespace
