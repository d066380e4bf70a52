/*
 * Checks what the game works out from its balance formulas and its rows: experience and rewards,
 * the place of a story step in its location, and the quote line a client says. The balance tests
 * compare plain functions with tables of cases. The other tests feed rows as server replies or as
 * documents in memory, then ask the typed row classes. Some answers are kept after the first
 * question, so the order of feeding and asking matters, and several tests change rows afterwards
 * to show it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;

namespace {

using Fields = std::initializer_list<std::pair<std::string, Value>>;

// Builds the list form in which a server reply carries rows, one bag of fields for each row.
Value Rows(std::initializer_list<Fields> rows) {
    const Value list = Value::NewList();
    for (const Fields& fields : rows) list.push(Value::BagOf(fields));
    return list;
}

TEST(BalanceTest, ExperiencePerLevelRoundsHalvesUp) {
    // The values fit 6.25 x level x (level + 3). Level 2 gives 62.5 and must become 63; rounding
    // halves to even would give 62.
    const int expected[] = {25, 63, 113, 175, 250, 338, 438, 550, 675, 813, 963};
    for (int level = 1; level <= 11; ++level)
        EXPECT_EQ(Balance::GetPlayerXPToNext(level), expected[level - 1]) << level;
}

TEST(BalanceTest, WalkInCapacityGrowsEveryThirdLevel) {
    // The cases fit 10 + level / 3 in whole numbers: level 5 still gives 11 and level 6 gives 12.
    const std::pair<int, int> cases[] = {{1, 10}, {2, 10}, {3, 11}, {5, 11}, {6, 12}, {9, 13}};
    for (const auto& [level, clients] : cases)
        EXPECT_EQ(Balance::GetMaxClients(level), clients) << level;
}

TEST(BalanceTest, RewardsByScore) {
    struct Case {
        bool walkIn;
        int score, previous, xp, rp;
    };
    // Scores 0 to 5 count as 0, 1, 2, 4, 6 and 10 units. A walk-in earns 5 + 3 x units of xp and 5
    // + 4 x units of rp, whatever the previous score, and a score outside 0 to 5 earns the same as
    // 0. Other clients earn 6 and 20 for each unit gained over the previous score: 5 from 3 is 10
    // - 4 = 6 units, so 36 and 120. No gain earns 0, never less.
    const Case cases[] = {
        {true, 0, 0, 5, 5},     {true, 1, 0, 8, 9},     {true, 2, 0, 11, 13},
        {true, 3, 0, 17, 21},   {true, 4, 0, 23, 29},   {true, 5, 5, 35, 45},
        {true, -1, 0, 5, 5},    {true, 6, 0, 5, 5},     {false, 0, 0, 0, 0},
        {false, 1, 0, 6, 20},   {false, 2, 0, 12, 40},  {false, 3, 0, 24, 80},
        {false, 4, 0, 36, 120}, {false, 5, 0, 60, 200}, {false, 5, 3, 36, 120},
        {false, 3, 3, 0, 0},    {false, 2, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.walkIn) + " " + std::to_string(c.score) + " from " +
                     std::to_string(c.previous));
        EXPECT_EQ(Balance::GetXPReward(c.walkIn, c.score, c.previous), c.xp);
        EXPECT_EQ(Balance::GetRPReward(c.walkIn, c.score, c.previous), c.rp);
    }
}

class StoryTest : public tulvane::testing::StaticDataTest {
protected:
    // Steps 1-2 in location 1, 3-5 in location 2.
    void story() {
        serverRows("client", Rows({{{"id", "ann"}, {"assetUrl", "stf/%platform%/ann.stf"}},
                                   {{"id", "bea"}}}));
        serverRows("location", Rows({{{"id", "1"}, {"client", "ann"}, {"level", "1"}},
                                     {{"id", "2"}, {"client", "bea"}, {"level", "5"}}}));
        Value steps = Value::NewList();
        // The steps carry no client of their own, only a location, so a step's client has to be
        // found through its location row.
        for (int i = 1; i <= 5; ++i) {
            steps.push(Value::BagOf({{"id", std::to_string(i)},
                                     {"location", i <= 2 ? "1" : "2"},
                                     {"playType", "speed"},
                                     {"categories", "cake,dress"},
                                     {"cutsceneImageUrl", "img/%platform%/step.png"}}));
        }
        serverRows("story", steps);
    }
};

TEST_F(StoryTest, StepsKnowWhereTheirLocationStartsAndFinishes) {
    story();
    struct Case {
        int step;
        bool start, finish;
    };
    // A step starts its location when the step before is elsewhere or absent, and finishes it when
    // the same is true of the step after. Step 3 starts location 2 because step 2 is in location
    // 1; step 5 finishes it because no step 6 exists.
    const Case cases[] = {
        {1, true, false}, {2, false, true}, {3, true, false}, {4, false, false}, {5, false, true}};
    for (const Case& c : cases) {
        const auto step = StoryStaticDataObject::Get(c.step);
        EXPECT_EQ(step->isLocationStart(), c.start) << c.step;
        EXPECT_EQ(step->isLocationFinish(), c.finish) << c.step;
    }
    EXPECT_EQ(StoryStaticDataObject::LastOrder(), 5);
    EXPECT_EQ(StoryStaticDataObject::Get(4)->client()->id(), "bea");
    EXPECT_EQ(ClientStaticDataObject::GetByStep(1)->id(), "ann");
    EXPECT_EQ(ClientStaticDataObject::GetByLocation(2)->id(), "bea");
    // A step that does not exist answers null.
    EXPECT_EQ(ClientStaticDataObject::GetByStep(9), nullptr);
    EXPECT_THAT(StoryStaticDataObject::Get(1)->categories(), ElementsAre("cake", "dress"));
    const std::string folder = SessionData::Get().platformToken();
    // The row's url gets the asset path, "bundle:" from SetUp, in front and the platform's folder
    // in place of %platform%.
    EXPECT_EQ(StoryStaticDataObject::Get(1)->cutsceneImageUrl(),
              "bundle:img/" + folder + "/step.png");
    EXPECT_EQ(ClientStaticDataObject::Get("ann")->assetUrl(), "bundle:stf/" + folder + "/ann.stf");
}

TEST_F(StoryTest, TheLastStepIsFoundOnceThereAreSteps) {
    // With no steps the answer is 0, and this 0 is not kept, or the next question would not find
    // step 5.
    EXPECT_EQ(StoryStaticDataObject::LastOrder(), 0);
    story();
    EXPECT_EQ(StoryStaticDataObject::LastOrder(), 5) << "found again while there was no step";
    // Step 6 joins the five held steps, since rows are replaced by id only.
    serverRows("story", Rows({{{"id", "6"}, {"location", "2"}}}));
    EXPECT_EQ(StoryStaticDataObject::LastOrder(), 5) << "held for the process";
}

TEST_F(StoryTest, LocationsUnlockByThePlayersLevel) {
    story();
    const auto second = LocationStaticDataObject::Get(2);
    EXPECT_TRUE(second->locked()) << "no player yet";
    int level = 4;
    // The source is asked at each call, so changing the local level below is enough to change the
    // answer.
    LocationStaticDataObject::SetPlayerLevelSource([&level] { return level; });
    EXPECT_TRUE(second->locked());
    // The location's own level is enough: 4 is locked and 5 is open.
    level = 5;
    EXPECT_FALSE(second->locked());
    EXPECT_FALSE(second->justUnlocked());
    // The source answers with a location id, which the row compares with its own.
    LocationStaticDataObject::SetJustUnlockedSource([] { return 2; });
    EXPECT_TRUE(second->justUnlocked());
    EXPECT_EQ(LocationStaticDataObject::GetByLevel(5), second);
    // The level must match exactly; 3 does not fall back to the location of level 1.
    EXPECT_EQ(LocationStaticDataObject::GetByLevel(3), nullptr);
}

TEST_F(StoryTest, WithLiveDataOffAStepPlaysOneToThreeCategoriesOfItsGameDrawnOnce) {
    SessionData::Get().setParam("useLiveData", "0");
    Value categories = Value::NewList(), slots = Value::NewList(), tags = Value::NewList();
    // Each category gets one slot and each slot two tags: category a has slot sa, which has tags
    // a1 and a2.
    for (const char* c : {"a", "b", "c", "d"}) {
        categories.push(Value::BagOf({{"id", c}}));
        slots.push(Value::BagOf({{"id", std::string("s") + c}, {"categories", c}}));
        for (const char* t : {"1", "2"})
            tags.push(Value::BagOf({{"id", std::string(c) + t}, {"slot", std::string("s") + c}}));
    }
    serverRows("category", categories);
    serverRows("slot", slots);
    serverRows("tag", tags);
    // These steps still name cake and dress, which are not category rows here, so the lookup of
    // each drawn id below would fail if a step used its own field.
    story();
    std::set<std::size_t> counts;
    for (int step = 1; step <= 5; ++step) {
        const auto& drawn = StoryStaticDataObject::Get(step)->categories();
        counts.insert(drawn.size());
        EXPECT_GE(drawn.size(), 1u);
        EXPECT_LE(drawn.size(), 3u);
        // A set drops repeats, so equal sizes mean no category was drawn twice.
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), drawn.size());
        // The same address shows that the step returns its stored list and does not draw again.
        EXPECT_EQ(&StoryStaticDataObject::Get(step)->categories(), &drawn) << "drawn once";
        for (const auto& id : drawn) EXPECT_NE(CategoryStaticDataObject::Get(id), nullptr);
    }
}

class QuoteTest : public tulvane::testing::StaticDataTest {
protected:
    void SetUp() override {
        // The base set-up resets the process-wide tables, so the speaker source and the rows are
        // put in after it.
        StaticDataTest::SetUp();
        // Reads the member at each call, so a test changes who speaks by changing speaker.
        QuoteStaticDataObject::SetSpeakerSource([this] { return speaker; });
        serverRows("category", Rows({{{"id", "cake"}, {"name", "Cake"}}}));
        // The two names differ, so the text of a line shows that the grammar row's name is the one
        // put in.
        serverRows("categorygrammar", Rows({{{"id", "cake"}, {"name", "a Cake"}}}));
    }
    // A quote type with an unconditioned line and one with the conditions.
    void twoLines(const std::string& type, const std::string& conditions) {
        // The plain line stands first, and the bounds on the draws in the tests depend on that
        // order.
        rowsFrom("quote",
                 "<datalist><data id=\"" + type + "\"><variation text=\"plain\"/>" +
                     "<variation text=\"special %category%\" " + conditions +
                     "/></data></datalist>",
                 StaticDataObject::Factory<QuoteStaticDataObject>());
    }
    // The line said for a draw of the random source.
    std::optional<std::string> lineFor(const std::string& type, double draw,
                                       const std::optional<std::string>& category) {
        // Queued right before the question, so that the pick of the line uses this draw.
        platform.random.queue(draw);
        return QuoteStaticDataObject::GetQuote(type, category);
    }

    // The client type, whether it is a walk-in, and the story step that the storyStep conditions
    // are compared with.
    std::optional<QuoteStaticDataObject::Speaker> speaker =
        QuoteStaticDataObject::Speaker{"ann", false, 4};
};

// A draw r picks by the weight (1 + w) x (1 - r) along the lines: the plain line (weight 1)
// takes draws above w / (1 + w), so the two sides of that bound show the weight w.
TEST_F(QuoteTest, LinesWeighByTheConditionsThatHold) {
    struct Case {
        const char* conditions;
        bool walkIn;
        std::optional<std::string> category;
        double weight;  // 0: the line takes no part
    };
    // A line starts at weight 1 and gains 2 for a matching category, 10 for a client and 100 for a
    // story step, so step and client together give 111. A condition that does not hold takes the
    // line out, however it weighs otherwise.
    const Case cases[] = {
        {R"(category="cake")", false, "cake", 3},
        {R"(client="ann")", false, std::nullopt, 11},
        {R"(storyStep="4")", false, std::nullopt, 101},
        {R"(storyStep="4" client="ann")", false, "cake", 111},
        {R"(storyStep="4")", true, std::nullopt, 0},  // a walk-in is at no story step
        {R"(category="dress")", false, "cake", 0},
        {R"(category="cake")", false, std::nullopt, 0},
        {R"(client="bea")", false, "cake", 0},
        {R"(storyStep="3")", false, "cake", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Prepared lines are kept by type, client and category, so each case needs a type of its
        // own; a shared one could answer with the lines of an earlier case.
        const std::string type = "type" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.conditions) + (c.walkIn ? " walk-in" : ""));
        speaker->isWalkIn = c.walkIn;
        twoLines(type, c.conditions);
        const std::string special = c.category ? "special a Cake" : "special %category%";
        if (c.weight == 0) {
            // A draw of 0 lands on the last line that takes part, so it would pick the special
            // line if that had any weight.
            for (double draw : {0.0, 0.5, 0.999})
                EXPECT_THAT(lineFor(type, draw, c.category), Optional(std::string("plain")));
            continue;
        }
        // For weight 3 the bound is 0.75: a draw of 0.7495 gives 4 x 0.2505 = 1.002, past the
        // plain line's 1, and 0.7505 gives 0.998, within it. The margin of 0.0005 still tells 101
        // from 111, whose bounds are about 0.9902 and 0.9911.
        const double bound = c.weight / (1 + c.weight);
        EXPECT_THAT(lineFor(type, bound - 0.0005, c.category), Optional(special));
        EXPECT_THAT(lineFor(type, bound + 0.0005, c.category), Optional(std::string("plain")));
    }
    EXPECT_TRUE(handled.empty());
}

TEST_F(QuoteTest, TheLinesOfAClientAndCategoryArePreparedOnce) {
    twoLines("once", R"(category="cake")");
    EXPECT_THAT(lineFor("once", 0.5, "cake"), Optional(std::string("special a Cake")));
    // Both the quote row and the grammar row change, yet the kept line answers with its old text
    // and the old category name already filled in.
    serverRows("quote", Rows({{{"id", "once"}, {"variation", Rows({{{"text", "replaced"}}})}}}));
    serverRows("categorygrammar", Rows({{{"id", "cake"}, {"name", "the Cake"}}}));
    EXPECT_THAT(lineFor("once", 0.5, "cake"), Optional(std::string("special a Cake")));
    // Another client character is prepared from the rows as they are now.
    speaker->type = "bea";
    EXPECT_THAT(lineFor("once", 0.5, "cake"), Optional(std::string("replaced")));
}

TEST_F(QuoteTest, NoLineWithoutAMatchingVariationOrAClientInPlay) {
    twoLines("narrow", R"(client="bea")");
    rowsFrom("quote",
             R"(<datalist><data id="onlyBea"><variation text="x" client="bea"/></data></datalist>)",
             StaticDataObject::Factory<QuoteStaticDataObject>());
    // The row exists, but its one line is for bea while ann speaks, so nothing is left to pick.
    EXPECT_EQ(QuoteStaticDataObject::GetQuote("onlyBea"), std::nullopt);
    EXPECT_EQ(QuoteStaticDataObject::GetQuote("noSuchType", "cake"), std::nullopt);
    // The type narrow has a plain line that fits anyone, so the empty answer comes from the
    // missing speaker alone.
    speaker.reset();
    EXPECT_EQ(QuoteStaticDataObject::GetQuote("narrow"), std::nullopt);
    // Warnings only: a missing line does not end the game.
    EXPECT_TRUE(handled.empty());
    // The warning names the type and the client, and the category only when one was asked for.
    EXPECT_THAT(errors, Contains(HasSubstr("No line of quote type onlyBea for ann")));
    EXPECT_THAT(errors, Contains(HasSubstr("No line of quote type noSuchType for ann in cake")));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(QuoteTest, CategoryNamesReplaceEveryToken) {
    EXPECT_EQ(QuoteStaticDataObject::DoReplace("%category% or %category%?", "cake"),
              "a Cake or a Cake?");
    // A category without a grammar row, or no category at all, leaves the token in the text.
    EXPECT_EQ(QuoteStaticDataObject::DoReplace("%category%", "unknown"), "%category%");
    EXPECT_EQ(QuoteStaticDataObject::DoReplace("%category%", std::nullopt), "%category%");
}

}  // namespace
