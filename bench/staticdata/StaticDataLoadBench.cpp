#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "data/GameSessionData.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/StaticRowCaches.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

using namespace tulvane;

namespace {

constexpr int kItems = 5000;
constexpr int kVendors = 500;
const char* const kCategories[] = {"cake", "dress", "flower", "venue"};

// The data files of local mode in a bundle folder: the shipped ones, with a generated
// catalogue of 5000 items and 500 vendors in place of the shipped items and vendors.
// Each item carries one tag of each of its category's three slots, as the shipped ones do.
class GeneratedCatalogue {
public:
    GeneratedCatalogue() {
        platform::FileStore::Install(&files_);
        std::filesystem::copy(TULVANE_CONTENT_DATA_DIR, temp_ / "bundle",
                              std::filesystem::copy_options::recursive);
        temp_.put("bundle/xml/vendors.xml", Vendors());
        temp_.put("bundle/xml/items.xml", Items());
        for (const auto& entry : std::filesystem::directory_iterator(temp_ / "bundle/xml"))
            paths_.push_back(entry.path().string());

        startProgram();
    }
    ~GeneratedCatalogue() {
        Singleton::ResetForTests();
        StaticRowCaches::ResetForTests();
        StageManager::ResetForTests();
        Config::ResetForTests();
        platform::FileStore::Install(nullptr);
    }

    // Every manager made anew, as at the program's start.
    void startProgram() {
        Singleton::ResetForTests();
        ItemStaticDataObject::ClearCache();
        Config::IsMobile = true;
        Config::IsLocal = true;
        Singleton::Init<GameSessionData>();
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                              {"local_asset_path", "bundle:"},
                                              {"sessionCode", "bench"},
                                              {"dev_mode", "0"}}));
        ErrorManager::Get().setDevMode(false);
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform_.stage);
        GameLoop::Get().setupAutoUpdate(platform_.loop.frame);
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
    }

    // The program's path at its start: every file through the asset manager into rows,
    // merged, guarded and indexed by id. The item count.
    std::size_t loadAndIndex() {
        bool loaded = false;
        StaticDataManager::Get().loadData(Callback([&loaded] { loaded = true; }));
        while (!loaded) {
            platform_.completions.waitFor(std::chrono::milliseconds(1));
            platform_.completions.drain();
        }
        return StaticDataManager::Get().getDataObjectList(ItemStaticDataObject::KEY)->size();
    }

    // The least that reads the same files: each parsed as a document, nothing more.
    std::size_t parseBare() const {
        std::size_t nodes = 0;
        for (const std::string& path : paths_) {
            pugi::xml_document document;
            document.load_file(path.c_str());
            nodes += !document.document_element().empty();
        }
        return nodes;
    }

private:
    static std::string Vendors() {
        std::string xml = "<datalist>\n";
        for (int v = 0; v < kVendors; ++v) {
            const std::string id = std::to_string(100 + v);
            xml += "  <data id=\"" + id + "\" name=\"Vendor " + id +
                   "\" description=\"Wedding things of every kind, made to order.\" "
                   "logo=\"logo.png\" email=\"hello@vendor" +
                   id + ".example\" phone=\"555-" + id + "\" website=\"www.vendor" + id +
                   ".example\" address=\"" + id +
                   " High Street\" address2=\"Unit 2\" "
                   "city=\"Rivermouth\" state=\"Eastshire\" zip=\"10" +
                   id + "\" country=\"Examplia\" dateAdded=\"2024-01-15\" lat=\"1\" long=\"1\"/>\n";
        }
        return xml + "</datalist>\n";
    }
    static std::string Items() {
        static const char* const kSlots[4][3] = {
            {"cakeTiers", "cakeFlavour", "cakeFrosting"},
            {"dressSilhouette", "dressNeckline", "dressFabric"},
            {"flowerBloom", "flowerStyle", "colour"},
            {"venueSetting", "venueSize", "venueSeason"}};
        static const char* const kValues[3] = {"A", "B", "C"};
        std::string xml = "<datalist>\n";
        for (int i = 0; i < kItems; ++i) {
            const int category = i % 4;
            std::string tags;
            for (int s = 0; s < 3; ++s) {
                if (s) tags += ",";
                tags += std::string(kSlots[category][s]) + kValues[(i / 4 + s) % 3];
            }
            const std::string id = std::to_string(1000000 + i);
            xml += "  <data id=\"" + id + "\" vendorId=\"" + std::to_string(100 + i % kVendors) +
                   "\" category=\"" + kCategories[category] + "\" name=\"Product " + id +
                   "\" description=\"A lovely product for the big day, number " + id +
                   ".\" tags=\"" + tags + "\" cost=\"" + std::to_string(100 + i % 400) +
                   "\" uniqueId=\"u" + id + "\"/>\n";
        }
        return xml + "</datalist>\n";
    }

    platform::FakePlatform platform_;
    tulvane::testing::TempFolder temp_;
    platform::FileStore files_{temp_ / "storage", temp_ / "bundle", platform_.completions};
    std::vector<std::string> paths_;
};

// Loading and indexing as the start-up does, timed in turn against pugixml's bare parse
// of the same files; each iteration starts from a fresh program state (untimed).
void BM_StaticDataLoadAndIndex(benchmark::State& state) {
    GeneratedCatalogue catalogue;
    bench::InTurn(state).run([&] { catalogue.startProgram(); },
                             [&] { benchmark::DoNotOptimize(catalogue.loadAndIndex()); },
                             [&] { benchmark::DoNotOptimize(catalogue.parseBare()); });
    state.SetLabel("17 files, 5000 items, 500 vendors, against pugixml alone");
}
BENCHMARK(BM_StaticDataLoadAndIndex)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
