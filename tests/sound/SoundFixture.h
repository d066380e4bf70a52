#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

namespace tulvane::testing {

// The sound manager over the fake audio device, loading its files through the asset
// manager from a temporary bundle folder: the lazy content path is "bundle:", so the
// row url "sound/a.mp3" is the file temp/bundle/sound/a.mp3. The game loop runs on the
// fake frame event.
class SoundTest : public CoreTest {
protected:
    static constexpr int kMaxTurns = 500;

    void SetUp() override {
        CoreTest::SetUp();
        platform::FileStore::Install(&files);
        platform::AudioDevice::Install(&audio);
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                              {"lazy_asset_path", "bundle:"},
                                              {"package_asset_path", "asset/"},
                                              {"sessionCode", "session"}}));
        ErrorManager::Get().setDevMode(false);
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        Singleton::Init<AssetManager>();
    }
    void TearDown() override {
        CoreTest::TearDown();
        platform::AudioDevice::Install(nullptr);
        platform::FileStore::Install(nullptr);
    }

    SoundManager& sounds() { return SoundManager::Get(); }
    AssetManager& assets() { return AssetManager::Get(); }

    // A file of the bundle, by its path under the lazy content path.
    void put(const std::string& path, const std::string& bytes) {
        temp.put("bundle/" + path, bytes);
    }
    static std::string url(const std::string& path) { return "bundle:" + path; }

    // One row of the sounds data file.
    pugi::xml_node row(const std::string& xml) {
        auto document = std::make_unique<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(xml.c_str())) << xml;
        const pugi::xml_node node = document->document_element();
        documents_.push_back(std::move(document));
        return node;
    }

    // A callback that records the sound id it gets.
    Callback record() {
        return Callback([this](std::string id) { arrived.push_back(id); });
    }

    // Starts the asset queue and runs main-loop turns until `count` files have arrived,
    // waiting briefly for the file store's worker between turns.
    bool arrive(std::size_t count) {
        assets().start();
        for (int i = 0; i < kMaxTurns && arrived.size() < count; ++i) {
            platform.frame();
            if (arrived.size() < count) platform.completions.waitFor(std::chrono::milliseconds(2));
        }
        return arrived.size() >= count;
    }

    // Loads one file as a sound of the id, with the given volume and pan.
    bool load(const std::string& id, const std::string& path, const std::string& bytes,
              double volume = 1, double pan = 0) {
        put(path, bytes);
        const std::size_t before = arrived.size();
        sounds().loadSound(id, url(path), volume, pan, -1, record());
        return arrive(before + 1);
    }

    // A sound decoded by the fake device, told apart by its bytes.
    SoundManager::Sound clip(const std::string& bytes) { return audio.decode(bytes); }
    static std::string BytesOf(const std::shared_ptr<platform::FakeAudioChannel>& play) {
        return play->clip().bytes();
    }
    std::vector<std::string> playedBytes() const {
        std::vector<std::string> result;
        for (const auto& play : audio.plays()) result.push_back(BytesOf(play));
        return result;
    }

    TempFolder temp;
    platform::FileStore files{temp / "storage", temp / "bundle", platform.completions};
    platform::FakeAudioDevice audio{platform.completions};
    std::vector<std::string> arrived;

private:
    std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};

}  // namespace tulvane::testing
