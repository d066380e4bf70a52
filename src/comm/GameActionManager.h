#pragma once

#include <memory>
#include <string>

#include "framework/comm/ActionManager.h"

namespace tulvane {

class DataObject;

// The game's own actions: the catalogue for a location, the category tree, discount
// codes and their refunds, and the reward history. In local mode nothing is queued:
// each answers its callback at once, a code only while the points cover its reward and
// a refund only of an available code, as the server does. Outside it, the discount and reward
// actions ask the data store for a save pass on the next frame, so that they leave at once.
class GameActionManager : public ActionManager {
    TULVANE_SINGLETON(GameActionManager, ActionManager)

public:
    // The code of every discount code made in local mode.
    static inline const std::string LOCAL_DISCOUNT_CODE = "inffwews359";

    explicit GameActionManager(Token token) : ActionManager(token) {}
    static GameActionManager& Get() { return Singleton::GetIfExists<GameActionManager>(); }

    void getItems(const Value& lat, const Value& lng, const Value& location = Value::Null(),
                  const Callback& callback = nullptr);
    void getCategoryTree(const Callback& callback = nullptr);
    void getDiscountCode(const Value& rewardId, const Callback& callback = nullptr);
    void refundDiscountCode(const std::shared_ptr<DataObject>& discountCode,
                            const Callback& callback = nullptr);
    void reloadRewardHistory(const Callback& callback = nullptr);

private:
    static bool AnswerLocally(const Callback& callback);
    // Runs the callback of a code request or refund; when it changed the player's
    // reward points as the server did, the record takes the server's ledger entry.
    static Callback Settling(Callback callback);
    static Value LocalRefund(const std::shared_ptr<DataObject>& discountCode);
    static void SaveSoon();
    // A code record for the reward in the player's "discountCode" collection; its
    // field key, or none.
    static Value MakeLocalDiscountCode(const Value& rewardId);
};

}  // namespace tulvane
