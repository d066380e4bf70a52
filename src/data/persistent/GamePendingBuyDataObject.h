#pragma once

#include <memory>
#include <string>

#include "framework/data/PendingBuyDataObject.h"

namespace tulvane {

// The game's pending buy: a diamond pack, a reward-points pack, the bundle of both, or a
// completed diamond offer. Bought currency goes to the bought part of the balance; a
// quantity above 1 credits the product that many times.
class GamePendingBuyDataObject : public PendingBuyDataObject {
public:
    // A new pending buy of this class for the product.
    static std::shared_ptr<GamePendingBuyDataObject> Factory(const std::string& packageId,
                                                             const Value& extraData = Value());

    std::shared_ptr<DataContainer> newInstance() const override;
    bool process() override;

private:
    bool processOffer();
};

}  // namespace tulvane
