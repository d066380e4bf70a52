/*
 * Creates pending buys and keeps their product id under the field name that the platform uses. A
 * factory call makes the object, gives it an empty identity and then fills its bag, after which
 * the quantity may be set. Crediting is left to a subclass through `process`.
 */
#include "framework/data/PendingBuyDataObject.h"

#include <cmath>

#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

std::shared_ptr<DataContainer> PendingBuyDataObject::newInstance() const {
    return std::make_shared<PendingBuyDataObject>();
}

std::shared_ptr<PendingBuyDataObject> PendingBuyDataObject::Factory(const std::string& productId,
                                                                    const RecordFactory& objClass,
                                                                    const Value& extraData) {
    std::shared_ptr<PendingBuyDataObject> pendingBuy;
    // A factory that returns nothing or a record of another class gives null here, and the base
    // class is used instead.
    if (objClass) pendingBuy = std::dynamic_pointer_cast<PendingBuyDataObject>(objClass());
    if (!pendingBuy) pendingBuy = std::make_shared<PendingBuyDataObject>();
    // This comes before `setupAction`, which reads the uid, key and field key back from the
    // object.
    pendingBuy->setupNew(Value::Null(), std::string(), Value::Null());
    pendingBuy->setupAction(productId, extraData);
    return pendingBuy;
}

std::shared_ptr<PendingBuyDataObject> PendingBuyDataObject::FactoryCurrencyPayment(
    const std::string& productId, std::int32_t purchaseAmount, const RecordFactory& objClass) {
    auto pendingBuy = Factory(productId, objClass);
    pendingBuy->setQuantity(purchaseAmount);
    return pendingBuy;
}

void PendingBuyDataObject::setupAction(const std::string& actionStr, const Value& extraData) {
    // The bag is put in place before the two writes below, so the player's id and the action win
    // over entries of the same name in extraData.
    setupFromData(uid(), key(), fieldKey(), extraData.isBag() ? extraData : Value::NewBag());
    setValue("uid", SessionData::Get().myUserId());
    setAction(actionStr);
}

std::string PendingBuyDataObject::ActionField() {
    return SessionData::Get().platform() == "kg" ? "identifier" : "action";
}

std::string PendingBuyDataObject::action() const {
    const Value& action = getValue(ActionField());
    return action.isNone() ? std::string() : Lang::ToText(action);
}

void PendingBuyDataObject::setAction(const std::string& action) {
    setValue(ActionField(), action);
}

std::int32_t PendingBuyDataObject::quantity() const {
    const double n = Lang::ToNumber(getValue("quantity"));
    // For example 0, 2.5 and NaN all give 1, while 3000000000 passes this test and is capped at
    // 2147483647 below.
    if (!std::isfinite(n) || n < 1 || n != std::floor(n)) return 1;
    return n > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(n);
}

bool PendingBuyDataObject::process() {
    Debug::Assert(false, "PendingBuyDataObject::process must be overridden", Debug::LEVEL_ERROR);
    return false;
}

}  // namespace tulvane
