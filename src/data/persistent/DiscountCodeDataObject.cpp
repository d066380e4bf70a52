/*
 * Holds the player's discount codes and resolves what each one is worth. A record stores its
 * reward id, code and status; vendor and price are looked up through the reward row on every call,
 * so they follow the static data. Making a code or changing its status is meant for local mode
 * only, and both paths go through the same assert.
 */
#include "data/persistent/DiscountCodeDataObject.h"

#include "data/manager/GameDataManager.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/data/DataHash.h"

namespace tulvane {

std::shared_ptr<DataContainer> DiscountCodeDataObject::newInstance() const {
    return std::make_shared<DiscountCodeDataObject>();
}

// A collection that is not loaded gives an empty bag, so callers can loop over the result either
// way.
Value DiscountCodeDataObject::GetAll() {
    const auto hash = GameDataManager::Get().getHash(SessionData::Get().myUserId(), KEY);
    return hash ? hash->objectList() : Value::NewBag();
}

std::shared_ptr<DiscountCodeDataObject> DiscountCodeDataObject::Get(const std::string& id) {
    const auto hash = GameDataManager::Get().getHash(SessionData::Get().myUserId(), KEY);
    return hash ? std::dynamic_pointer_cast<DiscountCodeDataObject>(hash->getField(id)) : nullptr;
}

void DiscountCodeDataObject::AssertLocal() {
    Debug::Assert(Config::IsLocal, "Server is supposed to create discount codes, not client!");
}

std::shared_ptr<DiscountCodeDataObject> DiscountCodeDataObject::CreateNew(
    const std::string& code, const std::string& rewardId) {
    AssertLocal();
    const auto hash = GameDataManager::Get().getHash(SessionData::Get().myUserId(), KEY);
    auto record = std::make_shared<DiscountCodeDataObject>();
    // The id comes from the collection, or is "1" when there is none.
    record->setupNew(SessionData::Get().myUserId(), KEY,
                     Value(hash ? hash->nextObjectId() : std::string("1")));
    record->setRewardId(rewardId);
    record->setCode(code);
    record->setValue("status", STATUS_AVAILABLE);
    // Added last, so the collection receives a record that already has its reward, code and
    // status.
    GameDataManager::Get().addObjectToHash(record);
    return record;
}

void DiscountCodeDataObject::setStatus(const std::string& status) {
    AssertLocal();
    setValue("status", status);
}

// A missing field reads as empty text, so callers cannot tell it from a field stored empty.
std::string DiscountCodeDataObject::text(const std::string& field) const {
    const Value& value = getValue(field);
    return value.isNone() ? std::string() : Lang::ToText(value);
}

// Null when no reward row has this id, for instance after the reward rows were replaced by those
// of another location. The getters below each handle that case.
std::shared_ptr<RewardStaticDataObject> DiscountCodeDataObject::rewardData() const {
    return RewardStaticDataObject::Get(rewardId());
}

std::string DiscountCodeDataObject::vendorId() const {
    const auto reward = rewardData();
    return reward ? reward->vendorId() : std::string();
}

std::shared_ptr<VendorStaticDataObject> DiscountCodeDataObject::vendorData() const {
    const auto reward = rewardData();
    // Null can mean a missing reward row as well as a reward without a vendor row.
    return reward ? reward->vendor() : nullptr;
}

std::int32_t DiscountCodeDataObject::price() const {
    const auto reward = rewardData();
    // A price of 0 may just mean that the reward row is not loaded, so it does not prove the
    // reward is free.
    return reward ? reward->price() : 0;
}

}  // namespace tulvane
