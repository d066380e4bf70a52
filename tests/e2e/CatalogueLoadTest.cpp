/*
 * Checks that catalogue rows sent by the server are in the static data tables when each request's
 * callback runs, and that items for a new place replace those of the old one. The fixture extends
 * a copy of the shipped catalogue, starts a server on it and boots the game against that server.
 * Tests queue their requests on the action queue, start it, and turn the network loop until the
 * callbacks have run. The static data tables are shared by the whole process, so the tests read
 * them directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "controller/Arbiter.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/debug/ErrorManager.h"
#include "gameserver/GameServer.h"
#include "platform/net/HttpClient.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using tulvane::testing::GameDriver;

namespace {

template <class T>
std::vector<std::string> Ids(const std::vector<std::shared_ptr<T>>& rows) {
    // Sorted, so that comparisons do not depend on the order in which the tables hold their rows.
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row->id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The program outside local mode against the stand-in game server, whose catalogue has
// two places: the shipped vendors at 1,1 and one more vendor far away.
class CatalogueLoadTest : public ::testing::Test {
protected:
    CatalogueLoadTest() {
        // Works on a copy, so the edits below leave the shipped files as they are.
        std::filesystem::copy(TULVANE_CONTENT_DATA_DIR "/xml", folder / "catalogue");
        const std::string vendors = folder.get("catalogue/vendors.xml");
        const std::string farAway =
            R"(  <data id="901" name="Far Away Cakes" logo="logo.png" lat="60" long="25"/>)"
            "\n</datalist>";
        // Cuts the file at its last closing tag and appends the new row with a closing tag of its
        // own, which keeps the XML well formed.
        folder.put("catalogue/vendors.xml",
                   vendors.substr(0, vendors.rfind("</datalist>")) + farAway);
        const std::string items = folder.get("catalogue/items.xml");
        folder.put(
            "catalogue/items.xml",
            items.substr(0, items.rfind("</datalist>")) +
                R"(  <data id="9010001" vendorId="901" category="cake" tags="cakeTiersOne"/>)"
                "\n</datalist>");
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        // The client driver's default key, so that both ends agree.
        options.signingKey = GameDriver::Options().signingKey;
        options.catalogue = folder / "catalogue";
        // Made only now, when the catalogue files it is pointed at have been written.
        server = std::make_unique<gameserver::GameServer>(std::move(options));
        server->start(0);
    }

    // Needs the running server for its addresses, and must come before networkUntil(), which uses
    // game.
    void boot() {
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server->gatewayUrl()},
                                       {"reachabilityUrl", server->gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        game = std::make_unique<GameDriver>(options);
        game->start();
        ASSERT_TRUE(game->runUntilBooted());
    }
    bool networkUntil(const std::function<bool()>& done) {
        return tulvane::testing::TurnLoop(game->platform())
            .watching(platform::HttpClient::Default())
            .until(done);
    }
    static GameActionManager& queue() { return GameActionManager::Get(); }

    // Members are destroyed in reverse order: the game goes before the server it talks to, and the
    // folder with the database goes last.
    tulvane::testing::TempFolder folder;
    std::unique_ptr<gameserver::GameServer> server;
    std::unique_ptr<GameDriver> game;
};

TEST_F(CatalogueLoadTest, TheRowsOfEachAnswerAreInPlaceWhenItsCallbackRuns) {
    boot();
    std::vector<std::string> seen;
    // The counts are taken inside the callback, not after the wait, so rows that arrived late
    // would show up as smaller numbers.
    queue().getCategoryTree(Callback([&seen](Value data) {
        seen.push_back(
            "tree " + std::to_string(CategoryStaticDataObject::GetAllInGame("proposal").size()) +
            " categories, " + std::to_string(SlotStaticDataObject::GetAllInGame("speed").size()) +
            " slots, success " + std::to_string(data["success"].asFlag()));
    }));
    queue().getItems(
        1, 1, Value::Null(), Callback([&seen] {
            seen.push_back(
                "items " + std::to_string(ItemStaticDataObject::GetAll().size()) + ", vendors " +
                std::to_string(VendorStaticDataObject::Get("101") != nullptr) + ", rewards " +
                std::to_string(RewardStaticDataObject::GetAllInGame().size()));
        }));
    queue().start();
    ASSERT_TRUE(networkUntil([&seen] { return seen.size() == 2; }));
    // Order matters here: the tree was queued first, so its callback has to run first.
    EXPECT_THAT(seen, ElementsAre("tree 4 categories, 12 slots, success 1",
                                  "items 48, vendors 1, rewards 8"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    // The rows play with what the start-up load brought from the files.
    ASSERT_TRUE(game->runUntil([] { return Arbiter::Get().isLoaded(); }));
    // The pick is random, so only its slot is compared.
    EXPECT_EQ(TagStaticDataObject::GetRandom("proposal", "cake", "cakeTiers")->slot(), "cakeTiers");
    EXPECT_NE(StoryStaticDataObject::Get(1)->client(), nullptr);
}

TEST_F(CatalogueLoadTest, ItemsForAnotherPlaceReplaceTheCatalogueOfTheOneBefore) {
    boot();
    int answers = 0;
    // One counter serves all the requests: it reaches 2 after the tree and the first items, and 3
    // after the second place.
    const Callback counted([&answers] { ++answers; });
    queue().getCategoryTree(counted);
    queue().getItems(1, 1, Value::Null(), counted);
    queue().start();
    ASSERT_TRUE(networkUntil([&answers] { return answers == 2; }));
    // Settles the starting point: twelve cakes from the first place, which must all be gone later.
    ASSERT_EQ(ItemStaticDataObject::GetAllForCategory("cake").size(), 12u);

    // A tenth of a degree from the far vendor at 60, 25 on each axis, so the place is matched by
    // nearness and not by equal coordinates.
    queue().getItems(59.9, 24.9, Value::Null(), counted);
    queue().start();
    ASSERT_TRUE(networkUntil([&answers] { return answers == 3; }));
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAll()), ElementsAre("9010001"));
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAllForCategory("cake")), ElementsAre("9010001"));
    // Categories with no items at the new place must be emptied too, not just overwritten where
    // new rows arrive.
    EXPECT_TRUE(ItemStaticDataObject::GetAllForCategory("dress").empty());
    EXPECT_EQ(VendorStaticDataObject::Get("101"), nullptr);
    EXPECT_NE(VendorStaticDataObject::Get("901"), nullptr);
    EXPECT_TRUE(RewardStaticDataObject::GetAll().empty());
    // The second request asked for items only, so the categories loaded earlier remain.
    EXPECT_EQ(CategoryStaticDataObject::GetAllInGame("speed").size(), 4u) << "the tree stays";
}

}  // namespace
