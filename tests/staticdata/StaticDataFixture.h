#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "data/GameSessionData.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/staticdata/StaticRowCaches.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/string/StringManager.h"
#include "framework/data/StaticDataManager.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

namespace tulvane::testing {

// The game's static data on the fake platform as the device build has it: data files
// load through the asset manager from a temporary bundle folder ("bundle:" is the asset
// path, so "xml/story.xml" is temp/bundle/xml/story.xml), and rows are checked only
// when they are made. Every process-wide table of the rows is reset around each test.
class StaticDataTest : public CoreTestOf<GameSessionData> {
protected:
    static constexpr int kMaxTurns = 2000;

    void SetUp() override {
        CoreTestOf<GameSessionData>::SetUp();
        StaticRowCaches::ResetForTests();
        StringManager::ResetForTests();
        platform::FileStore::Install(&files);
        Config::IsMobile = true;
        Config::IsLocal = true;
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                              {"local_asset_path", "bundle:"},
                                              {"package_asset_path", "asset/"},
                                              {"sessionCode", "session"},
                                              {"dev_mode", "0"}}));
        ErrorManager::Get().addHandleErrorCallback(
            Callback([this](std::string text) { handled.push_back(AssertionText(text)); }));
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
    }
    void TearDown() override {
        CoreTestOf<GameSessionData>::TearDown();
        StaticRowCaches::ResetForTests();
        StringManager::ResetForTests();
        platform::FileStore::Install(nullptr);
    }

    static StaticDataManager& manager() { return StaticDataManager::Get(); }

    // The shipped data files, at their content paths in the bundle.
    void putSampleData() {
        std::filesystem::copy(TULVANE_CONTENT_DATA_DIR, temp / "bundle",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void put(const std::string& path, const std::string& text) { temp.put("bundle/" + path, text); }

    // Turns of the main loop until the condition holds, waiting for the file worker.
    bool turnUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxTurns && !done(); ++i) {
            platform.frame();
            if (!done()) platform.completions.waitFor(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A full load of the table; whether its callback came.
    bool loadAll() {
        bool loaded = false;
        manager().loadData(Callback([&loaded] { loaded = true; }));
        return turnUntil([&loaded] { return loaded; });
    }

    // Rows of one file key made from a document in memory, as a downloaded file makes them.
    void rowsFrom(const std::string& xmlKey, const std::string& xml,
                  StaticRowFactory rowClass = StaticDataObject::Factory<StaticDataObject>()) {
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(xml.c_str())) << xml;
        manager().loadIndividualXML(xmlKey, xmlKey, std::move(rowClass), document);
    }
    // Rows of one file key as a server reply carries them.
    static void serverRows(const std::string& xmlKey, const Value& rows) {
        manager().actionStaticDataObjectsLoaded(
            Value::BagOf({{"staticDataFields", Value::BagOf({{xmlKey, rows}})}}));
    }
    static StaticDataManager::Row row(const std::string& xmlKey, const std::string& id) {
        return manager().getDataObject(xmlKey, id);
    }

    // An assertion's own text, without the report around it.
    static std::string AssertionText(const std::string& report) {
        static const std::string prefix = "Assert Failed: ";
        std::string text = report.rfind(prefix, 0) == 0 ? report.substr(prefix.size()) : report;
        return text.substr(0, text.find('\n'));
    }

    TempFolder temp;
    platform::FileStore files{temp / "storage", temp / "bundle", platform.completions};
    std::vector<std::string> handled;
};

}  // namespace tulvane::testing
