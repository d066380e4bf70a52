#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/core/datatypes/Lang.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class StaticRowTest : public tulvane::testing::StaticDataTest {
protected:
    // The text of a field of a row of the key "rows".
    std::string field(const std::string& id, const std::string& name) {
        const auto r = row("rows", id);
        return r ? Lang::ToText(r->getAttribute(name)) : "<no row>";
    }
    // The `text` of each entry of a row's list field.
    std::vector<std::string> listTexts(const std::string& id, const std::string& name) {
        std::vector<std::string> texts;
        const Value list = row("rows", id)->getElementList(name);
        if (list.isList())
            for (const Value& entry : *list.asList()) texts.push_back(entry["text"].asText());
        return texts;
    }
};

TEST_F(StaticRowTest, InheritedFieldsAreMergedInListOrderUnderTheRowsOwn) {
    rowsFrom("rows", R"(<datalist>
        <data id="base" colour="white" size="s"/>
        <data id="a" inherits="base" shape="round" size="m"/>
        <data id="b" shape="square" tone="warm"/>
        <data id="child" inherits="a,b" tone="cold"/>
        <!-- Not a row. -->
        <other id="ignored"/>
    </datalist>)");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"shape", "square"},  // both parents define it: the later one wins
        {"tone", "cold"},     // the row's own attribute wins over both
        {"size", "m"},        // a parent's own parents are merged into it first
        {"colour", "white"},  // from the grandparent
        {"id", "child"},      // the row's own id and inherits replace the inherited ones
        {"inherits", "a,b"},
    };
    for (const Case& c : cases) EXPECT_EQ(field("child", c.name), c.expected) << c.name;
    EXPECT_EQ(row("rows", "ignored"), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StaticRowTest, AnOwnListReplacesTheInheritedOneAndOthersAreShared) {
    rowsFrom("rows", R"(<datalist>
        <data id="parent"><variation text="p1"/><variation text="p2"/><extra text="e"/></data>
        <data id="child" inherits="parent"><variation text="c1"><deep text="d"/></variation></data>
    </datalist>)");
    EXPECT_THAT(listTexts("child", "variation"), ElementsAre("c1"));
    EXPECT_THAT(listTexts("parent", "variation"), ElementsAre("p1", "p2"));
    // Inherited lists the row does not redefine are the parent's own list.
    EXPECT_EQ(row("rows", "child")->getElementList("extra").identity(),
              row("rows", "parent")->getElementList("extra").identity());
    // Child elements nest as lists of field bags; their text is never read.
    const Value deep = row("rows", "child")->getElementList("variation").at(0)["deep"];
    ASSERT_TRUE(deep.isList());
    EXPECT_EQ(deep.at(0)["text"], Value("d"));
}

TEST_F(StaticRowTest, ANameUsedAsAttributeAndElementIsAnErrorAndTheListWins) {
    rowsFrom("rows", R"(<datalist>
        <data id="own" variation="x"><variation text="v"/></data>
        <data id="parent" colour="red"/>
        <data id="inherited" inherits="parent"><colour text="blue"/></data>
    </datalist>)");
    EXPECT_THAT(listTexts("own", "variation"), ElementsAre("v"));
    EXPECT_THAT(listTexts("inherited", "colour"), ElementsAre("blue"));
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_THAT(handled,
                ::testing::Each(HasSubstr(
                    "StaticDataObject cannot have elements and attributes of the same name: ")));
    EXPECT_THAT(handled[0] + handled[1],
                ::testing::AllOf(HasSubstr("variation"), HasSubstr("colour")));
}

TEST_F(StaticRowTest, OwnAndInheritedAttributesReadDifferently) {
    rowsFrom("rows", R"(<datalist>
        <data id="parent" flag="1" word="true" zero="0"/>
        <data id="child" inherits="parent" empty="" one="1" none="0"/>
    </datalist>)");
    const auto child = row("rows", "child");
    struct Case {
        const char* name;
        bool isSet, hasAttribute, booleanAttribute, isNotEmpty;
    };
    const Case cases[] = {
        {"flag", false, true, true, false},    // inherited: present, but not set on the row
        {"word", false, true, false, false},   // "true" is not a flag: only "1" is
        {"empty", false, true, false, false},  // an empty text is present, not set
        {"one", true, true, true, true},
        {"none", true, true, false, false},  // "0" is set but empty
        {"missing", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(child->isSet(c.name), c.isSet) << c.name;
        EXPECT_EQ(child->hasAttribute(c.name), c.hasAttribute) << c.name;
        EXPECT_EQ(child->getBooleanAttribute(c.name), c.booleanAttribute) << c.name;
        EXPECT_EQ(child->isNotEmpty(c.name), c.isNotEmpty) << c.name;
    }
    EXPECT_TRUE(child->getBooleanAttribute("missing", true));
    EXPECT_TRUE(child->getBoolean("missing", true));
    EXPECT_FALSE(child->getBoolean("flag", false)) << "getBoolean reads only the own element";
    EXPECT_EQ(child->getAttribute("missing", "fallback"), Value("fallback"));
}

// A row that inherits nothing and has no child elements reads its fields from its
// element until its bag is asked for: both answer alike, and the bag stays the same one.
TEST_F(StaticRowTest, ARowReadingItsElementAnswersAsItsBagDoes) {
    rowsFrom("rows", R"(<datalist><data id="flat" word="true" one="1" empty="" twice="a"
                        twice="b" n="12.7"/></datalist>)");
    const auto flat = row("rows", "flat");
    struct Case {
        const char* name;
        const char* text;  // null: absent
        bool booleanAttribute;
    };
    const Case cases[] = {
        {"word", "true", false}, {"one", "1", true},
        {"empty", "", false},    {"twice", "b", false},  // a name given twice holds the later text
        {"n", "12.7", false},    {"missing", nullptr, false},
    };
    for (const bool bagMade : {false, true}) {
        if (bagMade) {
            const Value fields = flat->dataObj();
            ASSERT_TRUE(fields.isBag());
            EXPECT_EQ(fields.asBag()->keys(),
                      (std::vector<std::string>{"id", "word", "one", "empty", "twice", "n"}));
            EXPECT_EQ(flat->dataObj().identity(), fields.identity()) << "made once";
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bagMade ? " from the bag" : " from the element"));
            EXPECT_EQ(flat->hasAttribute(c.name), c.text != nullptr);
            EXPECT_EQ(flat->getAttribute(c.name, "default"), Value(c.text ? c.text : "default"));
            EXPECT_EQ(flat->getBooleanAttribute(c.name), c.booleanAttribute);
            EXPECT_TRUE(flat->getElementList(c.name).isNull());
        }
    }
    EXPECT_TRUE(handled.empty());
}

TEST_F(StaticRowTest, ALaterRowWithTheSameIdIsTheRow) {
    rowsFrom("rows", R"(<datalist><data id="1" v="first"/><data id="01" v="other"/>
                        <data id="1" v="second"/></datalist>)");
    EXPECT_EQ(field("1", "v"), "second");
    EXPECT_EQ(field("01", "v"), "other") << "ids are compared as texts";
    EXPECT_EQ(manager().getDataObjectList("rows")->size(), 2u);
}

// The rows would inherit without end, or name nothing: each such parent is reported
// and skipped, and the row keeps what it has.
TEST_F(StaticRowTest, InheritanceThatCannotEndIsReportedAndSkipped) {
    struct Case {
        const char* name;
        const char* rows;
        int errorCount;
        const char* reported;
    };
    const Case cases[] = {
        {"cycle",
         R"(<data id="row" inherits="other" own="row"/><data id="other" inherits="row" theirs="o"/>)",
         1, "which inherits from it in turn"},
        {"itself", R"(<data id="row" inherits="row" own="row"/>)", 1,
         "which inherits from it in turn"},
        {"unknown",
         R"(<data id="row" inherits="nobody,other" own="row"/><data id="other" theirs="o"/>)", 1,
         "\"nobody\", which is no row of its file"},
        {"empty", R"(<data id="row" inherits="" own="row"/>)", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        rowsFrom(std::string("rows"), std::string("<datalist>") + c.rows + "</datalist>");
        EXPECT_EQ(field("row", "own"), "row");
        ASSERT_EQ(handled.size(), static_cast<std::size_t>(c.errorCount));
        if (c.errorCount) {
            EXPECT_THAT(handled[0], HasSubstr(c.reported));
        }
    }
    // In a cycle the row merged last takes the other's fields; the other keeps its own.
    rowsFrom(
        "rows",
        R"(<datalist><data id="a" inherits="b" x="a"/><data id="b" inherits="a" y="b"/></datalist>)");
    EXPECT_EQ(field("a", "x"), "a");
    EXPECT_EQ(field("b", "y"), "b");
    EXPECT_NE(field("a", "y") == "b", field("b", "x") == "a");
}

TEST_F(StaticRowTest, ServerRowsTakeTheirIdAsTextAndHaveNoElement) {
    serverRows("premium",
               Value::ListOf({Value::BagOf({{"id", 196}, {"price", 5}}),
                              Value::BagOf({{"id", "x"}, {"nested", Value::NewList()}})}));
    const auto numbered = row("premium", "196");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->getAttribute("price"), Value(5)) << "values stay as the reply carries them";
    EXPECT_TRUE(numbered->isServerRow());
    EXPECT_TRUE(handled.empty());
    EXPECT_FALSE(numbered->xmlData());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], "xmlData accessed when not set, use getAttribute instead");
    EXPECT_FALSE(numbered->isSet("price")) << "a server row has no own attributes";
}

TEST_F(StaticRowTest, FieldsReadBeforeInitAreAnError) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(R"(<datalist><data id="r" a="1"/></datalist>)");
    StaticDataObject unready;
    unready.setXMLData(document, document->first_child().first_child(), "rows");
    EXPECT_TRUE(unready.getAttribute("a").isNull());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], "dataObj accessed before init is called");
    unready.init();
    EXPECT_EQ(unready.getAttribute("a"), Value("1"));
}

// Replies bring rows by file key: rows of the same id are replaced and the others stay;
// a key whose table entry has no row class (or no entry) takes in nothing.
TEST_F(StaticRowTest, ServerRowsReplaceByIdAndNeedARegisteredClass) {
    serverRows("premium", Value::ListOf({Value::BagOf({{"id", "a"}, {"v", "old"}}),
                                         Value::BagOf({{"id", "b"}, {"v", "kept"}})}));
    const auto before = row("premium", "a");
    manager().actionStaticDataObjectsLoaded(Value::BagOf(
        {{"staticDataFields",
          Value::BagOf(
              {{"requests", Value::ListOf({Value::BagOf({{"id", "r"}})})},
               {"nonsense", Value::ListOf({Value::BagOf({{"id", "n"}})})},
               {"premium",
                Value::BagOf({{"ignoredKey", Value::BagOf({{"id", "a"}, {"v", "new"}})}})}})}}));
    EXPECT_EQ(row("premium", "a")->getAttribute("v"), Value("new"));
    EXPECT_EQ(row("premium", "b")->getAttribute("v"), Value("kept"));
    EXPECT_EQ(before->getAttribute("v"), Value("old")) << "a replaced row stays usable";
    EXPECT_EQ(manager().getDataObjectList("requests"), nullptr);
    EXPECT_EQ(manager().getDataObjectList("nonsense"), nullptr);
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0],
              "StaticDataManager.actionStaticDataObjectsLoaded - Static class not registered "
              "(requests), add this class to mStaticXml!");
    EXPECT_THAT(handled[1], HasSubstr("(nonsense)"));
}

TEST_F(StaticRowTest, FindersAnswerNullWhereNothingMatches) {
    EXPECT_EQ(manager().getDataObject("rows", "x"), nullptr);
    EXPECT_EQ(manager().getDataObjectList("rows"), nullptr);
    EXPECT_EQ(manager().getRandomDataObject("rows"), nullptr);
    rowsFrom("rows", R"(<datalist><data id="a" k="1"/><data id="b" k="2"/></datalist>)");
    const auto isTwo = [](const StaticDataObject& r) { return r.getAttribute("k") == Value("2"); };
    const auto isThree = [](const StaticDataObject& r) {
        return r.getAttribute("k") == Value("3");
    };
    EXPECT_EQ(manager().getConditionalRandomDataObject("rows", isTwo)->id(), "b");
    EXPECT_EQ(manager().getConditionalRandomDataObject("rows", isThree), nullptr);
    EXPECT_EQ(manager().getConditionalDataObject("rows", isTwo).size(), 1u);
    EXPECT_EQ(manager().getWeightedRandomDataObject("none"), nullptr);
    EXPECT_THAT(handled, ::testing::Contains("No elements in WeightedArray!!"));
}

TEST_F(StaticRowTest, WeightedPicksFollowTheOwnWeightsTakenOnce) {
    rowsFrom("rows", R"(<datalist><data id="light" randWeight="1"/><data id="heavy" randWeight="3"/>
                        <data id="never" randWeight="0"/></datalist>)");
    // A draw r picks by the weight 4 x (1 - r) counted along the rows.
    std::map<std::string, int> picks;
    for (int i = 0; i < 4000; ++i) ++picks[manager().getWeightedRandomDataObject("rows")->id()];
    EXPECT_EQ(picks.count("never"), 0u);
    EXPECT_NEAR(picks["heavy"] / 4000.0, 0.75, 0.03);
    // Rows added later do not change the weights once taken.
    rowsFrom("rows", R"(<datalist><data id="never" randWeight="1000"/></datalist>)");
    for (int i = 0; i < 400; ++i)
        EXPECT_NE(manager().getWeightedRandomDataObject("rows")->id(), "never");
}

}  // namespace
