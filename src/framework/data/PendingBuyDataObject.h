#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/DataObject.h"

namespace tulvane {

// One pending buy of the server's list: a product bought and paid, waiting to be
// credited to the player. Its bag holds `action` (the product id; `identifier` on the
// game portal), `quantity`, `uid`, an optional completed `offer` {id, amount, price}
// and `modified`. Pending buys are never saved.
class PendingBuyDataObject : public DataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override;

    // A new pending buy of the class (this one when none is given) for the product.
    static std::shared_ptr<PendingBuyDataObject> Factory(const std::string& productId,
                                                         const RecordFactory& objClass = nullptr,
                                                         const Value& extraData = Value());
    static std::shared_ptr<PendingBuyDataObject> FactoryCurrencyPayment(
        const std::string& productId, std::int32_t purchaseAmount = 1,
        const RecordFactory& objClass = nullptr);

    // The bag becomes extraData (a new one when none), with the player's user id and
    // the action.
    void setupAction(const std::string& actionStr, const Value& extraData = Value());
    std::string action() const;
    void setAction(const std::string& action);
    void setQuantity(std::int32_t quantity) { setValue("quantity", quantity); }
    // The number bought: 1 unless the bag holds a whole number from 1 up.
    std::int32_t quantity() const;
    Value offer() const { return getValue("offer"); }
    Value modified() const { return getValue("modified"); }
    const Value& getData() const { return data(); }

    // Credits the pending buy; whether anything was credited. The game's class says
    // how; this one credits nothing.
    virtual bool process();

private:
    static std::string ActionField();
};

}  // namespace tulvane
