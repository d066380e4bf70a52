/*
 * Checks how dotted ids are looked up in an XML document and how placeholders in the found text
 * are filled from a list of values. A test hands a parsed document to StringManager::setStrings,
 * reads texts back with getString, and looks at the lines gathered by the fake platform's
 * diagnostics. The loaded strings are static state, so the fixture resets them after each test.
 * Lookups in a whole, loaded document run as one table over kStrings; single tests cover a
 * missing, empty or cut document, repeated ids and replacement.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/string/StringManager.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// Laid out as the shipped strings file: groups of texts under one root element.
constexpr const char* kStrings = R"(<?xml version="1.0" encoding="utf-8"?>
<strings>
  <shared>
    <yes>Yes</yes>
    <no>No</no>
  </shared>
  <popup>
    <messagePopup>
      <failure>Failure</failure>
      <failureReason>Reason: __N__</failureReason>
    </messagePopup>
  </popup>
  <tutorial>
    <twice>__N__ __N__!</twice>
    <named>%name% sent __N__ points</named>
    <escaped>Fish &amp; Chips &#167;</escaped>
    <marked><![CDATA[<b>__N__</b>]]></marked>
    <!-- a note for translators -->
    <commented>Kept<!-- not this --> whole</commented>
    <empty></empty>
  </tutorial>
</strings>)";

// The result of load_string is dropped on purpose of the callers: malformed text still gives a
// document, holding what pugixml had built before it met the error. The cut-document test depends
// on that.
std::shared_ptr<const pugi::xml_document> Parse(const char* text) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(text);
    return doc;
}

class StringManagerTest : public ::testing::Test {
protected:
    // gtest calls this before it destroys the fixture, so the resets run while platform still
    // exists.
    void TearDown() override {
        StringManager::ResetForTests();
        Singleton::ResetForTests();
        Debug::ResetForTests();
    }

    // Counts lines, not occurrences: a line that holds the text twice still adds one.
    int warnings(const std::string& text) const {
        int count = 0;
        for (const auto& line : platform.diagnostics.lines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    platform::FakePlatform platform;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits. The values are used up in order: the first ones replace the placeholders
// listed in substitutes, the rest go to __N__.
struct LookupCase {
    const char* name;
    const char* id;
    std::vector<Value> values;
    std::vector<std::string> substitutes;
    const char* expected;
};

// gtest finds this through the argument's namespace and uses it to print a failing parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookups : public StringManagerTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookups, GiveTheFilledInText) {
    const LookupCase& c = GetParam();
    // Loaded again for each row, since TearDown resets StringManager in between.
    StringManager::setStrings(Parse(kStrings));
    const Value text = StringManager::getString(c.id, c.values, c.substitutes);
    EXPECT_TRUE(text.isText());
    EXPECT_EQ(text.asText(), c.expected);
    // A missing id is not worth a warning either.
    EXPECT_TRUE(platform.diagnostics.lines.empty());
}

// Values are put in one after another, each into the text as it then stands. So with "__N__
// __N__!" the value "__N__x" gives "__N__x __N__!", and "y" then lands in the placeholder just
// inserted: "yx __N__!". Ids that match nothing, or name a group, give empty text.
INSTANTIATE_TEST_SUITE_P(
    StringManager, Lookups,
    ::testing::Values(
        LookupCase{"PlainText", "shared.yes", {}, {}, "Yes"},
        LookupCase{
            "OneValue", "popup.messagePopup.failureReason", {"timeout"}, {}, "Reason: timeout"},
        LookupCase{
            "NumberValueAsText", "popup.messagePopup.failureReason", {404.5}, {}, "Reason: 404.5"},
        LookupCase{"TwoValuesInOrder", "tutorial.twice", {"a", "b"}, {}, "a b!"},
        LookupCase{"MissingValueLeavesPlaceholder", "tutorial.twice", {"a"}, {}, "a __N__!"},
        LookupCase{"ExtraValueIgnored", "tutorial.twice", {"a", "b", "c"}, {}, "a b!"},
        LookupCase{"InsertedPlaceholderTakesTheNextValue",
                   "tutorial.twice",
                   {"__N__x", "y"},
                   {},
                   "yx __N__!"},
        LookupCase{"SubstituteThenDefault",
                   "tutorial.named",
                   {"Ann", 25},
                   {"%name%"},
                   "Ann sent 25 points"},
        LookupCase{"AbsentSubstituteChangesNothing", "shared.no", {"x"}, {"%name%"}, "No"},
        LookupCase{"EntitiesDecoded", "tutorial.escaped", {}, {}, "Fish & Chips \xC2\xA7"},
        LookupCase{"CdataIsText", "tutorial.marked", {"hi"}, {}, "<b>hi</b>"},
        LookupCase{"CommentsLeftOut", "tutorial.commented", {}, {}, "Kept whole"},
        LookupCase{"EmptyElement", "tutorial.empty", {}, {}, ""},
        LookupCase{"MissingLeaf", "shared.maybe", {}, {}, ""},
        LookupCase{"MissingGroup", "nothing.at.all", {"x"}, {}, ""},
        LookupCase{"GroupHasNoText", "popup.messagePopup", {}, {}, ""},
        LookupCase{"RootNameIsNotPartOfTheId", "strings.shared.yes", {}, {}, ""},
        LookupCase{"EmptyPart", "shared..yes", {}, {}, ""}, LookupCase{"EmptyId", "", {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The id has three parts, hence three warnings. The result is unset, unlike the empty text a
// loaded document gives for an unknown id.
TEST_F(StringManagerTest, BeforeLoadingWarnsOncePerPartAndGivesNoText) {
    const Value text = StringManager::getString("popup.messagePopup.failure", {"x"});
    EXPECT_TRUE(text.isUnset());
    EXPECT_EQ(warnings("Strings not loaded while accessing popup.messagePopup.failure"), 3);
}

TEST_F(StringManagerTest, DocumentWithoutRootGivesEmptyText) {
    StringManager::setStrings(std::make_shared<pugi::xml_document>());
    EXPECT_EQ(StringManager::getString("shared.yes").asText(), "");
    EXPECT_TRUE(platform.diagnostics.lines.empty());
}

// A cut file parses as far as it goes: what was read is there, the rest is empty text.
TEST_F(StringManagerTest, CutDocumentGivesWhatWasReadAndNoMore) {
    // The parser stops at the end tag that does not match the open element, but by then the text
    // "No" is already in the tree.
    StringManager::setStrings(Parse("<strings><shared><yes>Yes</yes><no>No</shar"));
    EXPECT_EQ(StringManager::getString("shared.yes").asText(), "Yes");
    EXPECT_EQ(StringManager::getString("shared.no").asText(), "No");
    EXPECT_EQ(StringManager::getString("shared.maybe").asText(), "");
    EXPECT_TRUE(platform.diagnostics.lines.empty());
}

// The path is not tied to the first group that matches: g.u exists only in the second g and is
// still found.
TEST_F(StringManagerTest, DuplicateIdGivesTheFirstInDocumentOrder) {
    StringManager::setStrings(
        Parse("<strings><g><t>first</t></g><g><t>second</t><u>only here</u></g></strings>"));
    EXPECT_EQ(StringManager::getString("g.t").asText(), "first");
    EXPECT_EQ(StringManager::getString("g.u").asText(), "only here");
}

// The old document is dropped whole, not merged: shared.no was in the first one only and now reads
// as empty.
TEST_F(StringManagerTest, NewDocumentReplacesTheOld) {
    StringManager::setStrings(Parse(kStrings));
    StringManager::setStrings(Parse("<strings><shared><yes>Oui</yes></shared></strings>"));
    EXPECT_EQ(StringManager::getString("shared.yes").asText(), "Oui");
    EXPECT_EQ(StringManager::getString("shared.no").asText(), "");
}

}  // namespace
