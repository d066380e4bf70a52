/*
 * Walks the loaded sample rows and asserts the relations between them that choosing, scoring and
 * speaking rest on. The fixture stores and loads the data before a test body runs and stops there
 * if anything was reported, so the bodies start from rows that loaded without an error. Most tests
 * follow ids from one row type to another: category to slot to tag, tag to product, story step to
 * location, client and category. A fatal assertion stands before a pointer is followed and ends
 * its test, while the softer expectations let a loop go on and gather further failures. The quote
 * test also sets shared state, the speaker source, which later quote lookups in that test consult.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/datatypes/Lang.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;

// The shipped data, loaded as local mode loads it, checked against what play needs of
// it: every category, client and story step can be played, and every line can be said.
namespace {

const std::string kProposal = PlayDataStaticDataObject::TYPE_PROPOSAL;
const std::string kSpeed = PlayDataStaticDataObject::TYPE_SPEED;
// Copies the two strings above, so it has to stay below them: objects at namespace scope in one
// source file are initialised in the order they are written.
const std::vector<std::string> kGameTypes = {kProposal, kSpeed};

// The lines play asks for, with whether it names a category.
const std::vector<std::pair<std::string, bool>> kQuoteTypes = {
    {"speedStartGame", false},
    {"speedOutOfTime", false},
    {"speedSuccess", false},
    {"speedStartRound", true},
    {"speedGuessRight", true},
    {"speedGuessWrong", true},
    {"proposalListStart", false},
    {"proposalListOngoingPerfect", false},
    {"proposalListOngoingEarly", false},
    {"proposalListOngoingMiddle", false},
    {"proposalListOngoingDone", false},
    {"proposalShopOngoing", false},
    {"proposalShopStart", true},
    {"proposalResultFail", true},
    {"proposalResultOK", true},
    {"proposalResultGood", true},
    {"proposalResultPerfect", true}};

// The last test looks these ids up one by one, so an id added here needs non-empty text in the
// sample data as well.
const std::vector<std::string> kStringIds = {"shared.yes",
                                             "shared.no",
                                             "popup.messagePopup.failure",
                                             "popup.messagePopup.failureReason",
                                             "errorCodes.notEnoughCash",
                                             "errorCodes.notEnoughPremium",
                                             "errorCodes.apiFailure",
                                             "popups.outOfProposalsTitle",
                                             "popups.outOfProposals",
                                             "tutorial.storySoFar",
                                             "tutorial.rewards",
                                             "tutorial.fame",
                                             "tutorial.story1",
                                             "tutorial.story2",
                                             "tutorial.story3",
                                             "tutorial.walkIn1",
                                             "tutorial.walkIn2",
                                             "tutorial.walkIn3",
                                             "tutorial.walkIn4",
                                             "tutorial.rewards1"};

// Loads the full sample data anew for each test, so a test may change shared state such as the
// speaker without the next one starting from changed rows.
class SampleDataCheckTest : public tulvane::testing::StaticDataTest {
protected:
    // The order matters: the base fixture is set up first, the sample data is put in place next,
    // and loading comes last because it reads what was put. A fatal failure here makes the
    // framework skip the test body, so no test runs on half-loaded rows.
    void SetUp() override {
        StaticDataTest::SetUp();
        putSampleData();
        ASSERT_TRUE(loadAll());
        // A load can return true and still have reported something, so both lists are checked too.
        // The message is built only when the check fails, which means front() is not called on an
        // empty list.
        ASSERT_TRUE(handled.empty()) << handled.front();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // A tag counts for a game type only if it exists, its slot row exists, and neither of the two
    // is excluded from that type. A null tag gives false instead of a crash, so callers may pass a
    // lookup result directly and use the tag once this returns true.
    static bool InGame(const std::shared_ptr<TagStaticDataObject>& tag, const std::string& type) {
        const auto slot = tag ? tag->slotData() : nullptr;
        return slot && !tag->excludeFromGame(type) && !slot->excludeFromGame(type);
    }
    static std::vector<std::string> SlotIds(const std::string& category, const std::string& type) {
        std::vector<std::string> ids;
        for (const auto& slot : CategoryStaticDataObject::Get(category)->getSlots(type))
            ids.push_back(slot->id());
        return ids;
    }
};

// Recounts the links from the raw rows instead of asking the category for its slots, so exclusions
// from a game type play no part here. The minimum is four categories, three slots for each and two
// tags in each of those slots. A slot listed by two categories counts for both, so twelve separate
// slots are not required.
TEST_F(SampleDataCheckTest, TheCatalogueHasItsShape) {
    const auto* categories = manager().getDataObjectList("category");
    ASSERT_NE(categories, nullptr);
    EXPECT_GE(categories->size(), 4u);
    for (const auto& [id, row] : *categories) {
        // Both counters start again for their own level: this one for each category, the tag
        // counter for each slot that lists the category.
        std::size_t slots = 0;
        for (const auto& slot : StaticRows::All<SlotStaticDataObject>("slot")) {
            if (!slot->hasCategory(id)) continue;
            std::size_t tags = 0;
            for (const auto& tag : StaticRows::All<TagStaticDataObject>("tag"))
                tags += tag->slot() == slot->id();
            EXPECT_GE(tags, 2u) << slot->id();
            ++slots;
        }
        EXPECT_GE(slots, 3u) << id;
    }
    // Gathers the tags of all products first, then looks for tag rows missing from the set. A wish
    // for such a tag could not be met by any product. The opposite direction, a product naming a
    // tag without a row, is covered by the product test below.
    std::set<std::string> carried;
    for (const auto& item : ItemStaticDataObject::GetAll())
        carried.insert(item->tags().begin(), item->tags().end());
    for (const auto& tag : StaticRows::All<TagStaticDataObject>("tag"))
        EXPECT_TRUE(carried.count(tag->id())) << "no product carries " << tag->id();
}

// The count is taken per game type because a category can be excluded from one game and stay in
// the other. Two is enough, being the low end of the draw.
TEST_F(SampleDataCheckTest, BothGamesHaveCategoriesForAWalkIn) {
    // A walk-in takes two to four categories in game for its random game type.
    for (const std::string& type : kGameTypes)
        EXPECT_GE(CategoryStaticDataObject::GetAllInGame(type).size(), 2u) << type;
}

// Follows each product to its category, vendor and tags, then counts its tags per slot. The trace
// adds the product id to any failure inside the loop, including those whose own message names just
// a tag or a slot.
TEST_F(SampleDataCheckTest, EveryProductCanScoreEveryHeart) {
    for (const auto& item : ItemStaticDataObject::GetAll()) {
        SCOPED_TRACE(item->id());
        // These two are fatal because the vendor is followed on the next lines; a product without
        // one ends the test here.
        const auto category = CategoryStaticDataObject::Get(item->category());
        ASSERT_NE(category, nullptr);
        ASSERT_NE(item->vendor(), nullptr);
        EXPECT_FALSE(item->vendor()->name().empty());
        EXPECT_FALSE(item->name().empty());
        // One tag of each slot of its category, and none of a slot that does not list it:
        // a product that carries the three wishes scores five.
        std::map<std::string, int> perSlot;
        for (const std::string& tagId : item->tags()) {
            const auto tag = TagStaticDataObject::Get(tagId);
            ASSERT_NE(tag, nullptr) << tagId;
            EXPECT_TRUE(tag->hasCategory(kProposal, item->category())) << tagId;
            // Counting by slot catches what a plain total would miss: a product with two tags of
            // one slot and none of another has the right number of tags, but shows 2 and 0 here.
            ++perSlot[tag->slot()];
        }
        // Runs over all slot rows, not over the map, so that a slot the product has no tag for is
        // seen too. Indexing the map creates a missing entry as 0, which then fails against 1.
        for (const auto& slot : StaticRows::All<SlotStaticDataObject>("slot")) {
            if (slot->hasCategory(item->category())) {
                EXPECT_EQ(perSlot[slot->id()], 1) << slot->id();
            }
        }
        // Only checks that both paths are filled in; no image is opened.
        EXPECT_FALSE(item->imgPath().empty());
        EXPECT_FALSE(item->thumbPath().empty());
    }
}

// Looks at a category from two sides: the slots and tags it offers in this game, and then each of
// its products as the possible favourite. The second is needed because a category may offer enough
// slots while one product's tags lie in too few of them.
TEST_F(SampleDataCheckTest, EveryProposalCategoryGivesThreeWishesFromThreeSlots) {
    for (const auto& category : CategoryStaticDataObject::GetAllInGame(kProposal)) {
        SCOPED_TRACE(category->id());
        const auto& products = ItemStaticDataObject::GetAllForCategory(category->id());
        EXPECT_GE(products.size(), 10u) << "a full list for an easy visit";
        const auto slots = category->getSlots(kProposal);
        ASSERT_GE(slots.size(), 3u);
        for (const auto& slot : slots) {
            // The lookup hands back a pointer, so a slot without a tag list is caught by the fatal
            // check before its size is read.
            const auto* tags =
                TagStaticDataObject::GetAllForSlot(kProposal, category->id(), slot->id());
            ASSERT_NE(tags, nullptr) << slot->id();
            EXPECT_GE(tags->size(), 2u) << slot->id();
        }
        // Whichever product is the favourite, its own tags give three wishes of three
        // slots in game.
        for (const auto& favourite : products) {
            // A set of slots, not a count of tags, because two tags of one slot give one slot to
            // wish from. Tags from slots A, A, B and C give 3 and pass; A, A and B give 2 and
            // fail.
            std::set<std::string> wishedSlots;
            for (const std::string& tagId : favourite->tags()) {
                const auto tag = TagStaticDataObject::Get(tagId);
                if (InGame(tag, kProposal)) wishedSlots.insert(tag->slot());
            }
            EXPECT_GE(wishedSlots.size(), 3u) << favourite->id();
        }
    }
}

// A round needs a product with a usable tag and at least one other product that lacks it. The
// first loop checks the former and counts carriers for each tag; the last loop uses those counts
// for the latter.
TEST_F(SampleDataCheckTest, EverySpeedRoundHasAWantedTagAndAWrongPick) {
    for (const auto& category : CategoryStaticDataObject::GetAllInGame(kSpeed)) {
        SCOPED_TRACE(category->id());
        const auto& products = ItemStaticDataObject::GetAllForCategory(category->id());
        // Without this, a category with no products would pass, since both loops below would have
        // nothing to look at.
        ASSERT_FALSE(products.empty());
        std::map<std::string, std::size_t> carriers;
        for (const auto& product : products) {
            std::size_t usable = 0;
            for (const std::string& tagId : product->tags()) {
                // Tags out of the speed game are left out of both counts: they do not make a
                // product usable, and it does not matter if every product carries one.
                if (!InGame(TagStaticDataObject::Get(tagId), kSpeed)) continue;
                ++usable;
                ++carriers[tagId];
            }
            EXPECT_GE(usable, 1u) << product->id();
        }
        // With five products, a tag on four leaves one wrong pick, while a tag on all five leaves
        // none and fails the strict comparison.
        for (const auto& [tag, count] : carriers)
            EXPECT_LT(count, products.size()) << tag << " is on every product";
    }
}

// Three checks together fix the numbering: the last order is 12, there are twelve rows, and each
// order from 1 to 12 finds a step. If 3 were used twice and 4 left out, the count would still be
// twelve, but the lookup of 4 would fail.
TEST_F(SampleDataCheckTest, TheStoryRunsTwelveStepsOverFourLocations) {
    ASSERT_EQ(StoryStaticDataObject::LastOrder(), 12);
    EXPECT_EQ(StoryStaticDataObject::GetAll().size(), 12u);
    // Takes one level per location; a level used twice collapses into one entry and leaves the
    // size below 4.
    std::set<std::int32_t> levels;
    for (int order = 1; order <= 4; ++order) {
        const auto location = LocationStaticDataObject::Get(order);
        ASSERT_NE(location, nullptr) << order;
        ASSERT_NE(location->client(), nullptr) << order;
        levels.insert(location->level());
        EXPECT_FALSE(location->startNarration().empty());
        EXPECT_FALSE(location->endNarration().empty());
        EXPECT_FALSE(location->endQuote().empty());
    }
    EXPECT_EQ(levels.size(), 4u) << "each location has its own level";
    // The loop above has already established that location 1 exists, so it can be followed without
    // another check.
    EXPECT_EQ(LocationStaticDataObject::Get(1)->level(), 1);
    for (int order = 1; order <= 12; ++order) {
        SCOPED_TRACE(order);
        const auto step = StoryStaticDataObject::Get(order);
        ASSERT_NE(step, nullptr) << "the steps run from 1 without gaps";
        ASSERT_NE(step->client(), nullptr);
        const std::string type = step->playType();
        EXPECT_TRUE(type == kProposal || type == kSpeed) << type;
        const std::string level = step->difficulty();
        EXPECT_TRUE(level == "easy" || level == "medium" || level == "hard") << level;
        // Counts the categories of the step that its own game type does not exclude, adding 1 or 0
        // for each. A step that lists five with one excluded keeps 4, which still fits the limit
        // below.
        std::size_t kept = 0;
        for (const std::string& id : step->categories()) {
            const auto category = CategoryStaticDataObject::Get(id);
            ASSERT_NE(category, nullptr) << id;
            kept += !category->excludeFromGame(type);
        }
        EXPECT_GE(kept, 1u);
        // The upper limit holds for proposal steps alone; a speed step may keep more than four.
        if (type == kProposal) {
            EXPECT_LE(kept, 4u) << "four category buttons";
        }
        EXPECT_FALSE(step->quote().empty());
    }
    // The two ends of the story must also be the start and the finish of a location.
    EXPECT_TRUE(StoryStaticDataObject::Get(1)->isLocationStart());
    EXPECT_TRUE(StoryStaticDataObject::Get(12)->isLocationFinish());
}

TEST_F(SampleDataCheckTest, ClientsHaveTheirCharacters) {
    // Remembers the package of the first client seen with an asset name. For a later client with
    // that name, emplace leaves the entry alone and returns it, so the comparison is with the
    // first package. A client with a new name is compared with its own entry and passes.
    std::map<std::string, std::string> packageOfAsset;
    for (const auto& client : ClientStaticDataObject::GetAll()) {
        SCOPED_TRACE(client->id());
        EXPECT_FALSE(client->name().empty());
        EXPECT_FALSE(client->description().empty());
        EXPECT_FALSE(client->asset().empty());
        // An address equal to the bare prefix has no path behind it.
        EXPECT_NE(client->assetUrl(), "bundle:");
        EXPECT_NE(client->imageUrl(), "bundle:");
        const auto [known, added] = packageOfAsset.emplace(client->asset(), client->assetUrl());
        EXPECT_EQ(known->second, client->assetUrl()) << "one package per asset name";
    }
}

TEST_F(SampleDataCheckTest, VendorsAndRewardsAreComplete) {
    for (const auto& [id, row] : *manager().getDataObjectList("vendor")) {
        SCOPED_TRACE(id);
        const auto vendor = VendorStaticDataObject::Get(id);
        // Fields are read by name with an empty default, so a missing field and an empty one fail
        // in the same way, and the streamed name tells which it was.
        for (const char* field : {"name", "description", "logo", "email", "phone", "website",
                                  "address", "city", "country"})
            EXPECT_FALSE(Lang::ToText(vendor->getAttribute(field, "")).empty()) << field;
        EXPECT_FALSE(vendor->imgPath().empty());
    }
    const auto rewards = RewardStaticDataObject::GetAllInGame();
    // Makes sure the loop below has something to check.
    EXPECT_FALSE(rewards.empty());
    for (const auto& reward : rewards) {
        EXPECT_NE(reward->vendor(), nullptr) << reward->id();
        EXPECT_GT(reward->price(), 0) << reward->id();
    }
}

// Works in two stages: first the rows must hold a line that applies to anyone, then the real
// lookup is run for many speakers and categories to show that it finds one.
TEST_F(SampleDataCheckTest, EveryQuoteTypeHasALineWithoutConditions) {
    for (const auto& [type, withCategory] : kQuoteTypes) {
        SCOPED_TRACE(type);
        const auto row = QuoteStaticDataObject::Get(type);
        ASSERT_NE(row, nullptr);
        const Value variations = row->variations();
        ASSERT_TRUE(variations.isList());
        // A variation naming a story step, a client or a category applies only under that
        // condition, so one with none of the three keys is needed as the fallback. The list check
        // above has to come first because the list is followed here.
        const bool unconditioned = std::any_of(
            variations.asList()->begin(), variations.asList()->end(), [](const Value& v) {
                return !v.has("storyStep") && !v.has("client") && !v.has("category");
            });
        EXPECT_TRUE(unconditioned);
    }
    // And so every client, walk-in or at any step, has a line in every category.
    std::optional<QuoteStaticDataObject::Speaker> speaker;
    // The source captures the variable by reference, so assigning a new speaker in the loop
    // changes who talks without setting the source again.
    QuoteStaticDataObject::SetSpeakerSource([&speaker] { return speaker; });
    for (const auto& client : ClientStaticDataObject::GetAll()) {
        // A negative position marks a walk-in; 1, 7 and 12 are the first, a middle and the last
        // step of the story.
        for (int position : {-1, 1, 7, 12}) {
            speaker = QuoteStaticDataObject::Speaker{client->id(), position < 0, position};
            for (const auto& [type, withCategory] : kQuoteTypes) {
                for (const auto& category : CategoryStaticDataObject::GetAllInGame(kSpeed)) {
                    // The category is passed only for types that name one. The other types get no
                    // category and simply repeat the same request for each category.
                    const auto line = QuoteStaticDataObject::GetQuote(
                        type,
                        withCategory ? std::optional<std::string>(category->id()) : std::nullopt);
                    ASSERT_TRUE(line) << type << " " << client->id() << " " << position;
                    // A leftover placeholder would mean that the category name was not filled in.
                    EXPECT_EQ(line->find("%category%"), std::string::npos) << *line;
                }
            }
        }
    }
    // A lookup might report an error and still return a line, so the reports are checked after all
    // the combinations have run.
    EXPECT_TRUE(handled.empty());
}

// Uses the same string lookup for each id and names the failing id, without stopping at the first
// one.
TEST_F(SampleDataCheckTest, EveryTextTheGameAsksForIsThere) {
    for (const std::string& id : kStringIds)
        EXPECT_FALSE(StringManager::getString(id).asText().empty()) << id;
}

}  // namespace
