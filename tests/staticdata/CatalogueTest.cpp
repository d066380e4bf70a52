/*
 * Checks the answers that the catalogue classes work out from their rows: which categories, slots,
 * tags and rewards are in a game, and the names, links and image paths shown for them. Rows()
 * builds tables in the shape of a server reply, serverRows() puts them in under a key, and the
 * tests then ask the classes by id or for whole lists. Errors raised on the way gather in handled
 * and errors of the fixture. Answers once given may be kept, so the order of loading and asking is
 * part of several tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

using Fields = std::initializer_list<std::pair<std::string, Value>>;

// Each row becomes a bag of its own, in the order given. A Fields only refers to temporaries of
// the call, so it must be used up here and not kept.
Value Rows(std::initializer_list<Fields> rows) {
    const Value list = Value::NewList();
    for (const Fields& fields : rows) list.push(Value::BagOf(fields));
    return list;
}

// Sorting makes the result independent of the order of the table, so ElementsAre can be used on
// it. The rows must not be null.
template <class T>
std::vector<std::string> Ids(const std::vector<std::shared_ptr<T>>& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r->id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

const std::string kProposal = PlayDataStaticDataObject::TYPE_PROPOSAL;
const std::string kSpeed = PlayDataStaticDataObject::TYPE_SPEED;

class CatalogueTest : public tulvane::testing::StaticDataTest {
protected:
    // Categories, slots and tags for the eligibility rules: "pair" has two slots, "bare"
    // none, "trio" three in game and two more that are out (slot "single" has one tag,
    // and one of the two tags of "weakened" takes no part in the proposal game); "left"
    // and "right" share one slot.
    void categoryTree() {
        serverRows("category", Rows({{{"id", "pair"}, {"name", "Pair"}},
                                     {{"id", "bare"}, {"name", "Bare"}},
                                     {{"id", "trio"}, {"name", "Trio"}},
                                     {{"id", "left"}, {"name", "Left"}},
                                     {{"id", "right"}, {"name", "Right"}}}));
        serverRows("slot", Rows({{{"id", "p1"}, {"categories", "pair"}},
                                 {{"id", "p2"}, {"categories", "pair"}},
                                 {{"id", "t1"}, {"categories", "trio"}},
                                 {{"id", "t2"}, {"categories", "trio"}},
                                 {{"id", "t3"}, {"categories", "trio"}},
                                 {{"id", "weakened"}, {"categories", "trio"}},
                                 {{"id", "single"}, {"categories", "trio"}},
                                 {{"id", "shared"}, {"categories", "left,right"}}}));
        Value tags = Value::NewList();
        for (const char* slot : {"p1", "p2", "t1", "t2", "t3", "weakened", "shared"}) {
            // Two tags per slot, with ids such as "p1a" and "p1b", are just enough for a slot to
            // be in game; "single" gets only one below.
            for (const char* n : {"a", "b"}) {
                tags.push(Value::BagOf({{"id", std::string(slot) + n}, {"slot", slot}}));
            }
        }
        tags.push(Value::BagOf({{"id", "singleA"}, {"slot", "single"}}));
        serverRows("tag", tags);
        // These rows carry play data for rows of other tables, matched by id. "pair " ends in a
        // space and so matches nothing: its exclusion and its name must not show up at "pair".
        serverRows("categorygrammar",
                   Rows({{{"id", "weakenedb"}, {"proposalExclude", "1"}},
                         {{"id", "pair "}, {"speedExclude", "1"}, {"name", "never"}},
                         {{"id", "trio"}, {"name", "a Trio"}}}));
    }
    static bool Excluded(const std::string& key, const std::string& id, const std::string& type) {
        // The row must exist and carry play data, since the result of the cast is used at once.
        const auto r = std::dynamic_pointer_cast<BasePlayStaticDataObject>(row(key, id));
        return r->excludeFromGame(type);
    }
};

TEST_F(CatalogueTest, EligibilityFollowsSlotsAndTagsInGame) {
    categoryTree();
    struct Case {
        const char* key;
        const char* id;
        const std::string& type;
        bool excluded;
        const char* why;
    };
    // Proposal needs three slots in game, speed one, and a slot needs two tags in game. For "trio"
    // in proposal that leaves three of five: "weakened" loses one of its two tags and "single" has
    // only one, so t1, t2 and t3 just suffice.
    const Case cases[] = {
        {"category", "pair", kProposal, true, "two slots are fewer than three"},
        {"category", "pair", kSpeed, false, "one slot is enough; \"pair \" names no row"},
        {"category", "bare", kProposal, true, "no slot"},
        {"category", "bare", kSpeed, true, "no slot"},
        {"category", "trio", kProposal, false, "t1, t2 and t3: weakened and single are out"},
        {"category", "left", kProposal, true, "one shared slot"},
        {"category", "left", kSpeed, false, "the shared slot counts for both"},
        {"category", "right", kSpeed, false, "the shared slot counts for both"},
        {"slot", "single", kSpeed, true, "one tag"},
        {"slot", "t1", kSpeed, false, "two tags"},
        {"slot", "weakened", kProposal, true, "an excluded tag does not count"},
        {"slot", "weakened", kSpeed, false, "the tag is excluded only from proposal"},
        {"tag", "weakenedb", kProposal, true, "its play-data row"},
        {"tag", "weakenedb", kSpeed, false, "its play-data row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Excluded(c.key, c.id, c.type), c.excluded) << c.id << ": " << c.why;
    EXPECT_THAT(Ids(CategoryStaticDataObject::GetAllInGame(kProposal)), ElementsAre("trio"));
    EXPECT_THAT(Ids(CategoryStaticDataObject::Get("trio")->getSlots(kProposal)),
                ElementsAre("t1", "t2", "t3"));
    // The name in the play-data row goes over the category's own, which stays where there is no
    // such row.
    EXPECT_EQ(CategoryStaticDataObject::Get("trio")->name(), "a Trio");
    EXPECT_EQ(CategoryStaticDataObject::Get("pair")->name(), "Pair");
    EXPECT_TRUE(handled.empty());
}

TEST_F(CatalogueTest, ASharedSlotsTagsAreListedUnderEachOfItsCategories) {
    categoryTree();
    const auto* left = TagStaticDataObject::GetAllForSlot(kSpeed, "left", "shared");
    const auto* right = TagStaticDataObject::GetAllForSlot(kSpeed, "right", "shared");
    ASSERT_TRUE(left && right);
    EXPECT_THAT(Ids(*left), ElementsAre("shareda", "sharedb"));
    EXPECT_THAT(Ids(*right), ElementsAre("shareda", "sharedb"));
    // Slot "p1" exists, but belongs to "pair". Tags are looked up by category and slot together,
    // so a wrong pairing gives null and not an empty list.
    EXPECT_EQ(TagStaticDataObject::GetAllForSlot(kSpeed, "left", "p1"), nullptr);
    EXPECT_EQ(TagStaticDataObject::GetRandom(kSpeed, "nowhere", "shared"), nullptr);
    const std::string drawn = TagStaticDataObject::GetRandom(kProposal, "trio", "weakened")->id();
    EXPECT_EQ(drawn, "weakeneda") << "only the tag in game for proposal";
}

TEST_F(CatalogueTest, AnswersAreHeldByTheRowAndTheTagTableByTheProcess) {
    categoryTree();
    // These two questions must come before the new rows: they fill the answer held by the category
    // row and the table of tags, which the later checks rely on.
    EXPECT_FALSE(Excluded("category", "pair", kSpeed));
    EXPECT_NE(TagStaticDataObject::GetAllForSlot(kSpeed, "pair", "p1"), nullptr);
    // Both "pair" and the tag "p1a" are now excluded from speed. Worked out afresh, the slot would
    // have one tag left; the held table still lists two.
    serverRows("categorygrammar", Rows({{{"id", "pair"}, {"speedExclude", "1"}},
                                        {{"id", "p1a"}, {"speedExclude", "1"}}}));
    EXPECT_FALSE(Excluded("category", "pair", kSpeed)) << "asked before, held since";
    EXPECT_EQ(TagStaticDataObject::GetAllForSlot(kSpeed, "pair", "p1")->size(), 2u);
    // A row replaced by a later reply starts without answers.
    serverRows("category", Rows({{{"id", "pair"}}}));
    // The new row has no held answer, so it works out its own and now finds the speedExclude
    // loaded earlier.
    EXPECT_TRUE(Excluded("category", "pair", kSpeed));
}

TEST_F(CatalogueTest, AnyOtherGameTypeIsAnErrorAndOnlyPlayDataExcludes) {
    categoryTree();
    // "bare" has no slots and is excluded from proposal and speed, so false here shows that the
    // slot rule is not applied: the type is reported as an error, and only play data could
    // exclude.
    EXPECT_FALSE(Excluded("category", "bare", PlayDataStaticDataObject::TYPE_MEMORY));
    EXPECT_THAT(handled, ElementsAre("Unimplmented gametype memory passed to "
                                     "CategoryStaticDataObject.getExcludedInner"));
}

TEST_F(CatalogueTest, ASimilarTagIsTheTagItselfOrTheItemsFirstOfItsSlot) {
    categoryTree();
    serverRows("item", Rows({{{"id", "i"}, {"tags", "t1a,p1b,t1b,t2a"}}}));
    const auto item = ItemStaticDataObject::Get("i");
    struct Case {
        const char* asked;
        const char* expected;
    };
    // The item's tags are t1a, p1b, t1b and t2a. "t1b" is among them and is returned itself,
    // though "t1a" comes first in its slot; "t2b" is not, so the item's first tag of slot t2,
    // "t2a", stands in. The item has no tag of the shared slot, so the answer is null, shown as an
    // empty id.
    const Case cases[] = {{"t1a", "t1a"}, {"t1b", "t1b"}, {"t2a", "t2a"},
                          {"t2b", "t2a"}, {"p1a", "p1b"}, {"sharedb", ""}};
    for (const Case& c : cases) {
        const auto similar = item->getSimilarTag(TagStaticDataObject::Get(c.asked));
        EXPECT_EQ(similar ? similar->id() : "", c.expected) << c.asked;
    }
}

TEST_F(CatalogueTest, RewardsShowTheirVendorsNameAndOnlyPartDiscountsAreOffered) {
    // The limit is 24 characters: the name of 24 letters stays whole, the one of 25 is cut to 24
    // and gets three dots. Each À takes two bytes in UTF-8, so a cut at 24 bytes would leave only
    // 12 of them.
    serverRows("vendor", Rows({{{"id", "v24"}, {"name", "ABCDEFGHIJKLMNOPQRSTUVWX"}},
                               {{"id", "v25"}, {"name", "ABCDEFGHIJKLMNOPQRSTUVWXY"}},
                               {{"id", "vUtf"}, {"name", "ÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀ"}}}));
    serverRows("reward",
               Rows({{{"id", "a"}, {"vendorId", "v24"}, {"discount", "10"}, {"cost", "150"}},
                     {{"id", "b"}, {"vendorId", "v25"}, {"discount", "100"}},
                     {{"id", "c"}, {"vendorId", "vUtf"}},
                     {{"id", "d"}, {"vendorId", "gone"}}}));
    // Only "b" is left out, for its discount of 100. No discount at all, as for "c", and an
    // unknown vendor, as for "d", do not keep a reward out.
    EXPECT_THAT(Ids(RewardStaticDataObject::GetAllInGame()), ElementsAre("a", "c", "d"));
    EXPECT_EQ(RewardStaticDataObject::Get("a")->nameShort(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(RewardStaticDataObject::Get("b")->nameShort(), "ABCDEFGHIJKLMNOPQRSTUVWX...");
    EXPECT_EQ(RewardStaticDataObject::Get("c")->nameShort(), "ÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀ...")
        << "characters are counted, not bytes";
    EXPECT_EQ(RewardStaticDataObject::Get("d")->name(), "");
    EXPECT_EQ(RewardStaticDataObject::Get("a")->price(), 150);
    EXPECT_EQ(RewardStaticDataObject::Get("c")->discount(), 0);
}

TEST_F(CatalogueTest, VendorTextsForThePopups) {
    serverRows("vendor", Rows({{{"id", "full"},
                                {"address", "1 Road"},
                                {"address2", "Flat 2"},
                                {"city", "Town"},
                                {"state", "Shire"},
                                {"zip", "123"},
                                {"country", "Land"},
                                {"website", "https://a.example"},
                                {"email", "a@b.example"}},
                               {{"id", "short"},
                                {"city", "Town"},
                                {"country", "Land"},
                                {"website", "www.a.example"},
                                {"phone", ""}}}));
    const auto full = VendorStaticDataObject::Get("full");
    const auto brief = VendorStaticDataObject::Get("short");
    // Missing parts leave nothing behind: no blank line for a street and no second comma for a
    // state or zip. The space before the comma belongs to the format, with or without a state.
    EXPECT_EQ(full->fullAddress(), "1 Road\nFlat 2\nTown , Shire 123, Land");
    EXPECT_EQ(brief->fullAddress(), "Town , Land");
    EXPECT_EQ(full->websiteClean(), "https://a.example");
    EXPECT_EQ(brief->websiteClean(), "http://www.a.example");
    EXPECT_EQ(full->emailLink(), "<u><dfn title=\"email\">a@b.example</dfn></u>");
    // A missing field gives "N/A", while the phone below, which is there but empty, still becomes
    // a link.
    EXPECT_EQ(brief->emailLink(), "N/A");
    EXPECT_EQ(brief->phoneLink(), "<u><dfn title=\"phone\"></dfn></u>")
        << "present even when empty";
}

// Catalogue texts come from the server and go into HTML: a vendor's contact data stays
// text inside its link.
TEST_F(CatalogueTest, VendorLinksEscapeTheirText) {
    // Unescaped, this website would put a link of its own into the text; the expected result shows
    // it as plain characters.
    serverRows("vendor", Rows({{{"id", "v"},
                                {"website", "x\"><a href=\"javascript:alert(1)\">y</a>"},
                                {"phone", "5 & 6 <b>"},
                                {"email", "o'neil@example.com"}}}));
    const auto vendor = VendorStaticDataObject::Get("v");
    EXPECT_EQ(vendor->websiteLink(),
              "<u><dfn title=\"website\">x&quot;&gt;&lt;a href=&quot;javascript:alert(1)&quot;&gt;"
              "y&lt;/a&gt;</dfn></u>");
    // The ampersand must be escaped before the brackets or in the same pass; otherwise the
    // ampersand of an escaped bracket would be escaped again.
    EXPECT_EQ(vendor->phoneLink(), "<u><dfn title=\"phone\">5 &amp; 6 &lt;b&gt;</dfn></u>");
    EXPECT_EQ(vendor->emailLink(), "<u><dfn title=\"email\">o&#39;neil@example.com</dfn></u>");
}

TEST_F(CatalogueTest, ImageUrlsOfItemsAndVendors) {
    SessionData::Get().setParam("imageOriginalUrl", "http://origin.example/");
    SessionData::Get().setParam("imageCdnUrl", "http://cdn.example/");
    serverRows("vendor",
               Rows({{{"id", "v1"}, {"logo", "logo.png"}},
                     {{"id", "v2"}, {"imageUrl", "http://origin.example/originals/v.png"}}}));
    serverRows("item", Rows({{{"id", "100"}, {"vendorId", "v1"}},
                             {{"id", "200"},
                              {"vendorId", "v1"},
                              {"imageUrl", "http://origin.example/originals/originals/x.jpg"}},
                             {{"id", "300"}, {"vendorId", "nobody"}}}));
    struct Case {
        std::string got, expected;
    };
    // The paths are worked out while the table is built, so they all belong to local mode. A row
    // with an imageUrl uses that; an item without one gets a bundle path made of its vendor and
    // item ids, even when the vendor, such as "nobody", has no row.
    const Case cases[] = {
        {ItemStaticDataObject::Get("100")->imgPath(),
         "bundle:img/vendor/vendorv1/items/v1_100.jpg"},
        {ItemStaticDataObject::Get("100")->thumbPath(),
         "bundle:img/vendor/vendorv1/items/v1_100_thumb.jpg"},
        // Only the first "originals" becomes the size folder; the host becomes the CDN.
        {ItemStaticDataObject::Get("200")->imgPath(),
         "http://cdn.example/1/512x512/originals/x.jpg"},
        {ItemStaticDataObject::Get("200")->thumbPath(),
         "http://cdn.example/1/128x128/originals/x.jpg"},
        {ItemStaticDataObject::Get("300")->imgPath(),
         "bundle:img/vendor/vendornobody/items/nobody_300.jpg"},
        {VendorStaticDataObject::Get("v1")->imgPath(), "bundle:img/vendor/vendorv1/logo.png"},
        {VendorStaticDataObject::Get("v1")->thumbPath(), "bundle:img/vendor/vendorv1/logo.png"},
        {VendorStaticDataObject::Get("v2")->thumbPath(), "http://cdn.example/1/128x128/v.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // The same item now answers with a store address, so the image path is made when asked for and
    // not held by the row.
    Config::IsLocal = false;
    SessionData::Get().setParam(ItemStaticDataObject::STORE_IMAGE_PATH, "https://store.example/");
    EXPECT_EQ(ItemStaticDataObject::Get("100")->imgPath(),
              "https://store.example/vendorv1/items/v1_100.jpg");
}

// The ids become part of a cache path: any character beyond letters, digits, ".", "_"
// and "-", and any "..", refuse the url.
TEST_F(CatalogueTest, ImagePathsOfUnsafeIdsAreRefused) {
    struct Case {
        const char* vendorId;
        const char* logo;
        const char* itemId;
        bool refused;
    };
    // Each of the three parts is tried in turn. A single dot passes, as in "v-1_a.b", and so does
    // an empty part. Refusing "%" also keeps an id from bringing in a placeholder such as
    // "%vendorId%" of its own.
    const Case cases[] = {
        {"v-1_a.b", "logo.png", "12", false},
        {"v", "", "", false},
        {"../../x", "l", "1", true},
        {"v", "..", "", true},
        {"v", "a/b.png", "1", true},
        {"v", "l", "1?x=%vendorId%", true},
        {"v w", "l", "1", true},
        {"v", "l\\x", "1", true},
    };
    for (const Case& c : cases) {
        // Both lists are emptied so that the count of errors below is that of this case alone.
        handled.clear();
        errors.clear();
        const std::string path = ItemStaticDataObject::ReplacePath(VendorStaticDataObject::IMG_PATH,
                                                                   c.vendorId, c.logo, c.itemId);
        EXPECT_EQ(path.empty(), c.refused)
            << c.vendorId << " " << c.logo << " " << c.itemId << " " << path;
        EXPECT_EQ(errors.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_THAT(errors.front(), HasSubstr("Image path refused"));
        }
    }
    // The same refusal is reached through a loaded row: its id goes into the path, and the answer
    // is an empty string.
    serverRows("item", Rows({{{"id", "../escape"}, {"vendorId", "v"}}}));
    EXPECT_EQ(ItemStaticDataObject::Get("../escape")->imgPath(), "");
}

TEST_F(CatalogueTest, ItemsOfACategoryAreListedOnceAndKept) {
    serverRows("item",
               Rows({{{"id", "1"}, {"category", "cake"}}, {{"id", "2"}, {"category", "dress"}}}));
    // Bound as a reference, because the check below compares addresses: the second call must
    // return the very same list, not an equal one made anew.
    const auto& first = ItemStaticDataObject::GetAllForCategory("cake");
    EXPECT_THAT(Ids(first), ElementsAre("1"));
    EXPECT_EQ(&ItemStaticDataObject::GetAllForCategory("cake"), &first);
    EXPECT_TRUE(ItemStaticDataObject::GetAllForCategory("venue").empty());
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAll()), ElementsAre("1", "2"));
}

// The catalogue of a location comes whole: a reply for another location replaces the
// items, vendors and rewards of the one before, and the item lists are made again.
TEST_F(CatalogueTest, TheCatalogueOfAnotherLocationReplacesTheOneBefore) {
    serverRows("item", Rows({{{"id", "old1"}, {"category", "cake"}, {"vendorId", "vOld"}},
                             {{"id", "old2"}, {"category", "cake"}, {"vendorId", "vOld"}}}));
    serverRows("vendor", Rows({{{"id", "vOld"}}}));
    serverRows("reward", Rows({{{"id", "rOld"}, {"vendorId", "vOld"}}}));
    // This pointer shares ownership of the row, so the row outlives its removal from the table.
    const auto keptByPlay = ItemStaticDataObject::Get("old1");
    // Asking now makes the list for "cake" before the reply comes; without this the later check
    // could not show that a kept list is made again.
    ASSERT_EQ(ItemStaticDataObject::GetAllForCategory("cake").size(), 2u);

    // Item "old2" is in both replies, with another category in the second, so it must leave "cake"
    // and appear under "dress". All three tables come in one reply, as a location's catalogue
    // does.
    manager().actionStaticDataObjectsLoaded(Value::BagOf(
        {{"staticDataFields",
          Value::BagOf(
              {{"item", Rows({{{"id", "new1"}, {"category", "cake"}, {"vendorId", "vNew"}},
                              {{"id", "old2"}, {"category", "dress"}, {"vendorId", "vNew"}}})},
               {"vendor", Rows({{{"id", "vNew"}}})},
               {"reward", Rows({{{"id", "rNew"}, {"vendorId", "vNew"}}})}})}}));
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAll()), UnorderedElementsAre("new1", "old2"));
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAllForCategory("cake")), ElementsAre("new1"));
    EXPECT_THAT(Ids(ItemStaticDataObject::GetAllForCategory("dress")), ElementsAre("old2"));
    EXPECT_EQ(VendorStaticDataObject::Get("vOld"), nullptr);
    EXPECT_THAT(Ids(RewardStaticDataObject::GetAll()), ElementsAre("rNew"));
    EXPECT_EQ(keptByPlay->category(), "cake") << "a row held by play stays usable";
    // The category tree is not a location's: its rows are only added or replaced.
    serverRows("category", Rows({{{"id", "a"}}}));
    serverRows("category", Rows({{{"id", "b"}}}));
    // The first row is still there after the second reply, unlike the items above.
    EXPECT_EQ(manager().getDataObjectList("category")->size(), 2u);
}

}  // namespace
