#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/amf/AmfStringTable.h"

using tulvane::platform::amf::AmfStringTable;

namespace {

TEST(AmfStringTable, NumbersTextsInOrderAndFindsThemAfterGrowing) {
    // Texts that differ only in their last byte, or only in length, or past eight bytes.
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) texts.push_back("member-name-" + std::to_string(i));
    texts.push_back("a");
    texts.push_back("aa");
    texts.push_back("aaaaaaaa");
    texts.push_back("aaaaaaaaa");

    AmfStringTable table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(table.findOrEnter(texts[i]), AmfStringTable::kAbsent) << texts[i];
    }
    EXPECT_EQ(table.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string copy = texts[i];  // found by content, not by address
        EXPECT_EQ(table.findOrEnter(copy), i) << texts[i];
    }
    EXPECT_EQ(table.size(), texts.size());
}

}  // namespace
