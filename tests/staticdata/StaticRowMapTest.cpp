#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/data/StaticRowMap.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;

namespace {

class StaticRowMapTest : public tulvane::testing::StaticDataTest {
protected:
    // A server row of the key "rows" with that id and a field v.
    static StaticRowMap::Row Made(const std::string& id, const std::string& v) {
        auto row = std::make_shared<StaticDataObject>();
        row->setObjectData(Value::BagOf({{"id", id}, {"v", v}}), "rows");
        return row;
    }
};

// Stored one by one with no room set aside, as rows of replies come: the table grows
// many times over and still finds every row; a row of an id already held takes the
// earlier one's place.
TEST_F(StaticRowMapTest, EveryRowIsFoundAfterTheTableGrewAndARepeatedIdReplacesInPlace) {
    StaticRowMap rows;
    EXPECT_EQ(rows.find("0"), rows.end()) << "an empty map finds nothing";
    constexpr int kRows = 1000;
    for (int i = 0; i < kRows; ++i) rows.put(Made(std::to_string(i), "first"));
    rows.put(Made("500", "again"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        const auto found = rows.find(std::to_string(i));
        ASSERT_NE(found, rows.end()) << i;
        EXPECT_EQ(found->first, std::to_string(i));
        EXPECT_EQ(found->second->id(), std::to_string(i));
    }
    EXPECT_EQ(rows.find("500")->second->getAttribute("v"), Value("again"));
    EXPECT_EQ(rows.find("500") - rows.begin(), 500) << "in the place of the row it replaced";
    EXPECT_EQ(rows.find("1000"), rows.end());
    EXPECT_EQ(rows.find("01"), rows.end()) << "ids are compared as text";
    EXPECT_EQ(rows.count("7"), 1u);
}

}  // namespace
