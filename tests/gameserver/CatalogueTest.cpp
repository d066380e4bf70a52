/*
 * Tests the catalogue at two levels: directly, over small XML files written to a temporary folder,
 * and through a server that answers GetCategoryTree and GetItems from the project's data files.
 * The direct tests settle which rows are kept and which place a pair of coordinates selects. The
 * server tests then check that the same kind of rows reach a client, and that a request without
 * usable coordinates is refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "gameserver/Catalogue.h"
#include "support/TempFolder.h"

using namespace tulvane;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using tulvane::gameserver::Catalogue;

namespace {

// Gives an empty list when the value is not a list, so a missing table shows up as a plain
// mismatch in the comparison.
std::vector<std::string> Ids(const Value& rows) {
    std::vector<std::string> ids;
    if (rows.isList())
        for (const Value& row : *rows.asList()) ids.push_back(row["id"].asText());
    // Sorting keeps the comparisons independent of row order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Two places: the harbour (vendors h1, h2) and the hills (vendor k1), and rows whose
// ids cannot be parts of a path.
void WriteTwoPlaces(const tulvane::testing::TempFolder& folder) {
    // "../up" and "badlogo" have the harbour's coordinates, so if they were kept they would appear
    // beside h1 and h2. Only their id or logo path keeps them out.
    folder.put("vendors.xml", R"(<datalist>
        <data id="h1" name="Harbour One" logo="logo.png" lat="51.5" long="-0.1"/>
        <data id="h2" name="Harbour Two" logo="logo.png" lat="51.5" long="-0.1"/>
        <data id="k1" name="Hills" logo="logo.png" lat="47.0" long="11.4"/>
        <data id="nowhere" name="No place" logo="logo.png"/>
        <data id="../up" name="Bad id" lat="51.5" long="-0.1"/>
        <data id="badlogo" name="Bad logo" logo="../../x.png" lat="51.5" long="-0.1"/>
    </datalist>)");
    // Item 4 is well formed, but its vendor has no coordinates, so no place ever returns it. Item
    // 7 has a good id and is left out for its vendor id.
    folder.put("items.xml", R"(<datalist>
        <data id="1" vendorId="h1" category="cake" tags="a,b" cost="10"/>
        <data id="2" vendorId="h2" category="cake"/>
        <data id="3" vendorId="k1" category="venue"/>
        <data id="4" vendorId="nowhere" category="venue"/>
        <data id="5/../6" vendorId="h1"/>
        <data id="7" vendorId="h1/x"/>
    </datalist>)");
    folder.put("rewards.xml", R"(<datalist>
        <data id="r1" vendorId="h1" cost="100" discount="10"/>
        <data id="r2" vendorId="k1" cost="50"/>
    </datalist>)");
    folder.put("categories.xml",
               R"(<datalist><data id="cake" name="Cake"/><data id="bad id"/></datalist>)");
    folder.put("slots.xml", R"(<datalist><data id="s" categories="cake"/></datalist>)");
    folder.put("tags.xml",
               R"(<datalist><data id="a" slot="s"/><data id="b" slot="s"/></datalist>)");
}

TEST(CatalogueRowsTest, TheNearestPlaceGivesItsVendorsProductsAndRewards) {
    tulvane::testing::TempFolder folder;
    WriteTwoPlaces(folder);
    std::vector<std::string> log;
    const Catalogue catalogue = Catalogue::FromFolder(
        folder.path(), [&log](const std::string& line) { log.push_back(line); });
    struct Case {
        double latitude, longitude;
        std::vector<std::string> vendors, items, rewards;
    };
    // The point need not match a vendor. 51.4, 0.0 is 0.1 degrees from the harbour in both
    // directions and several degrees from the hills, so h1 and h2 come together, as they share one
    // position. 46.0, 10.0 is 1.0 and 1.4 degrees from the hills but 5.5 and 10.1 from the
    // harbour, so it gives k1.
    const Case cases[] = {
        {51.4, 0.0, {"h1", "h2"}, {"1", "2"}, {"r1"}},
        {46.0, 10.0, {"k1"}, {"3"}, {"r2"}},
        {47.0, 11.4, {"k1"}, {"3"}, {"r2"}},
    };
    for (const Case& c : cases) {
        const Value rows = catalogue.itemsNear(c.latitude, c.longitude);
        EXPECT_EQ(Ids(rows["vendor"]), c.vendors);
        EXPECT_EQ(Ids(rows["item"]), c.items);
        EXPECT_EQ(Ids(rows["reward"]), c.rewards);
    }
    // Fields travel as the texts of the file.
    const Value first = catalogue.itemsNear(51.5, -0.1)["item"].at(0);
    EXPECT_EQ(first["cost"], Value("10"));
    EXPECT_EQ(first["tags"], Value("a,b"));
    EXPECT_THAT(Ids(catalogue.categoryTree()["category"]), ElementsAre("cake"));
    // Counted after the lookups, so a lookup that reported a row again would push it above six.
    EXPECT_EQ(log.size(), 6u) << "each row left out is said once";
    EXPECT_THAT(log, Each(HasSubstr("catalogue: ")));
}

TEST(CatalogueRowsTest, SafeIdsAreTextsForPaths) {
    for (const char* safe : {"a", "A-1_b.c", "1001001", "logo.png"})
        EXPECT_TRUE(Catalogue::SafeId(safe)) << safe;
    // Stricter than RelativePath, which accepts two dots inside a name: here "a..b" is refused as
    // well. Separators, spaces, percent signs and letters outside ASCII are refused too.
    for (const char* unsafe : {"", "..", "a/b", "a..b", "a b", "%vendorId%", "a\\b", "é"})
        EXPECT_FALSE(Catalogue::SafeId(unsafe)) << unsafe;
}

// A missing folder is not an error: loading does not throw, and the tables can still be asked for
// and have no rows.
TEST(CatalogueRowsTest, WithoutFilesTheCatalogueIsEmpty) {
    tulvane::testing::TempFolder folder;
    const Catalogue catalogue = Catalogue::FromFolder(folder / "missing");
    EXPECT_EQ(catalogue.categoryTree()["category"].size(), 0u);
    EXPECT_EQ(catalogue.itemsNear(1, 1)["item"].size(), 0u);
}

class CatalogueActionTest : public tulvane::testing::StorageFixture {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, because the server is given its catalogue folder when
        // it is built. The macro is a string literal, joined with "/xml" by the compiler.
        catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        StorageFixture::SetUp();
    }
};

TEST_F(CatalogueActionTest, TheCategoryTreeAndTheItemsComeAsRowsOfTheDataFiles) {
    const Value tree = run("GetCategoryTree", Value::NewBag());
    EXPECT_EQ(tree["data"]["success"], Value(true));
    const Value treeRows = tree["staticDataFields"];
    EXPECT_THAT(Ids(treeRows["category"]), ElementsAre("cake", "dress", "flower", "venue"));
    // The counts here and in the item checks below are those of the data files, so adding or
    // removing rows there means changing them.
    EXPECT_EQ(treeRows["slot"].size(), 12u);
    EXPECT_EQ(treeRows["tag"].size(), 36u);

    // The null location does no harm: the two coordinates are enough.
    const Value items =
        run("GetItems", Value::BagOf({{"location", Value::Null()}, {"lat", 1}, {"long", 1}}));
    EXPECT_EQ(items["data"]["success"], Value(true));
    EXPECT_EQ(items["staticDataFields"]["item"].size(), 48u);
    EXPECT_EQ(items["staticDataFields"]["vendor"].size(), 8u);
    EXPECT_EQ(items["staticDataFields"]["reward"].size(), 8u);
    // The request sent the number 1, yet the row holds the text "1", as rows carry the file's
    // texts unconverted.
    EXPECT_EQ(items["staticDataFields"]["vendor"].at(0)["lat"], Value("1"));
}

TEST_F(CatalogueActionTest, ItemsWithoutAPlaceAreRefused) {
    // In order: no coordinates at all, a text that is not a number, a bag, and a null. One bad
    // coordinate is enough, even if the other is good.
    const Value cases[] = {Value::NewBag(), Value::BagOf({{"lat", "north"}, {"long", 1}}),
                           Value::BagOf({{"lat", 1}, {"long", Value::NewBag()}}),
                           Value::BagOf({{"lat", 1}, {"long", Value::Null()}})};
    for (const Value& members : cases) {
        const Value entry = run("GetItems", members);
        // CodeOf also reads the error codes in the fault tests, so this 200 marks a refusal and is
        // not an HTTP success.
        EXPECT_EQ(CodeOf(entry), 200) << Json(members) << " " << Json(entry);
    }
    EXPECT_EQ(run("GetItems", Value::BagOf({{"lat", "1.5"}, {"long", "1"}}))["data"]["success"],
              Value(true))
        << "a number as text is a number";
}

}  // namespace
