#pragma once

#include <memory>

#include "framework/data/PendingBuyDataObject.h"

namespace tulvane {

// The game's pending buy: a diamond pack, a reward-points pack, the bundle of both, or a
// completed diamond offer. Bought currency goes to the bought part of the balance; a
// quantity above 1 credits the product that many times.
class GamePendingBuyDataObject : public PendingBuyDataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override;
    bool process() override;

private:
    bool processOffer();
};

}  // namespace tulvane
