/*
 * Checks the conversions between tenths of a dollar and dollars, and the pending purchase that the
 * game's factory makes for the current player.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/DataFixture.h"
#include "data/persistent/GamePendingBuyDataObject.h"
#include "framework/data/CreditStaticDataObject.h"

namespace tulvane::testing {
namespace {

TEST(CreditConversions, WholeTenthsReadAsDollarsAndDollarsFloorToTenths) {
    struct Case {
        std::int64_t tenths;
        const char* dollars;
    };
    // The text has two decimals and keeps the sign: 29 tenths are 2.90.
    for (const Case& c : {Case{29, "2.90"}, Case{0, "0.00"}, Case{5, "0.50"}, Case{100, "10.00"},
                          Case{-29, "-2.90"}}) {
        EXPECT_EQ(CreditStaticDataObject::CreditsToDollars(c.tenths), c.dollars) << c.tenths;
        EXPECT_EQ(CreditStaticDataObject::KredsToDollars(c.tenths), c.dollars) << c.tenths;
    }
    // The other way rounds down: 2.99 dollars are 29.9 tenths and give 29, and 0.05 is half a
    // tenth and gives 0.
    struct Back {
        double dollars;
        std::int64_t kreds;
    };
    // 4.1 and 0.7 times ten are not exact in binary; whole tenths must stay whole.
    for (const Back& b :
         {Back{2.99, 29}, Back{4.1, 41}, Back{0.7, 7}, Back{0.05, 0}, Back{19.99, 199}}) {
        EXPECT_EQ(CreditStaticDataObject::DollarsToKreds(b.dollars), b.kreds) << b.dollars;
    }
}

class PurchaseRecordTest : public DataTest {};

TEST_F(PurchaseRecordTest, TheGamesFactoryMakesItsOwnPendingBuyForTheProductAndPlayer) {
    const auto pendingBuy =
        GamePendingBuyDataObject::Factory("diamonds10", Value::BagOf({{"note", "x"}}));
    ASSERT_NE(pendingBuy, nullptr);
    EXPECT_EQ(pendingBuy->action(), "diamonds10");
    // The quantity and the uid are filled in by the factory; the note comes from the bag passed
    // in.
    EXPECT_EQ(pendingBuy->quantity(), 1);
    EXPECT_EQ(pendingBuy->getData()["uid"].asText(), "u1");
    EXPECT_EQ(pendingBuy->getData()["note"].asText(), "x");
    // A new instance has to keep the game's class, or this cast would give null.
    EXPECT_NE(std::dynamic_pointer_cast<GamePendingBuyDataObject>(pendingBuy->newInstance()),
              nullptr);
}

}  // namespace
}  // namespace tulvane::testing
