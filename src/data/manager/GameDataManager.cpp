/*
 * Fills the store for a user and tells the caller when the records are ready. registerGameClasses
 * has to run before load, because load and generateNewUser both walk the table of collections it
 * builds. From there a user is either held already, made on the device, or fetched in one batch
 * whose closing callback checks for the player's record. Gifts and used share links end up as
 * incoming gift records.
 */
#include "data/manager/GameDataManager.h"

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/GameFriendDataObject.h"
#include "data/persistent/GamePendingBuyDataObject.h"
#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/StringUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

namespace {

const std::string kUserKey = "user";
constexpr int kNonceLength = 10;

// Ids are compared as text, so the type each one is held in does not matter. A missing id matches
// nothing, not even another missing id.
bool SameUser(const Value& a, const Value& b) {
    return !a.isNone() && !b.isNone() && Lang::ToText(a) == Lang::ToText(b);
}

}  // namespace

GameDataManager::GameDataManager(Token token) : DataManager(token) {}

void GameDataManager::registerGameClasses() {
    setUserDataClass(DataObject::Factory<UserDataObject>(), [](const Value& uid) {
        auto record = std::make_shared<UserDataObject>();
        record->generateNew(uid);
        return record;
    });
    // Emptying the table first keeps a second registration from listing a collection twice, which
    // would make load request it twice.
    clearGameObjectClasses();
    addGameObjectClass(ClientDataObject::KEY, DataObject::Factory<ClientDataObject>());
    addGameObjectClass(GiftDataObject::KEY, DataObject::Factory<GiftDataObject>());
    addGameObjectClass(DiscountCodeDataObject::KEY, DataObject::Factory<DiscountCodeDataObject>());
    addServerDataClass(DiscountCodeDataObject::KEY, DataObject::Factory<DiscountCodeDataObject>());
}

std::int32_t GameDataManager::myLevel() const {
    const auto me = UserDataObject::Get(SessionData::Get().myUserId());
    // A level of 0 therefore means the record is not there yet, and callers should not take it for
    // a real level.
    return me ? me->level() : 0;
}

void GameDataManager::loadLazyItems() {
    if (Config::IsLocal) return;
    loadFriends(DataObject::Factory<GameFriendDataObject>());
    loadFBInfo();
    loadPendingBuys();
}

RecordFactory GameDataManager::pendingBuyDataObjectClass() const {
    return DataObject::Factory<GamePendingBuyDataObject>();
}

void GameDataManager::processLinkInteraction(const Value& type, const Value& data) {
    GiftDataObject::CreateIncomingShare(data["fromUid"], Lang::ToText(type));
}

void GameDataManager::processInteraction(const Value& data) {
    // Interactions addressed to someone else are dropped before their type is looked at, so they
    // never reach the assert below.
    if (!SameUser(data["toUid"], SessionData::Get().myUserId())) return;
    const Value type = data["type"];
    if (type == Value(INTERACTION_TYPE_GIFT)) {
        GiftDataObject::CreateOrUpdateIncoming(data["fromUid"], data["extraData"]);
        return;
    }
    Debug::Assert(false, "invalid interaction found of type " + Lang::ToText(type),
                  Debug::LEVEL_MESSAGE);
}

void GameDataManager::setUserDataClass(RecordFactory objectClass, NewRecordMaker generateNew) {
    mUserDataClass = std::move(objectClass);
    mGenerateNewUser = std::move(generateNew);
}

void GameDataManager::addGameObjectClass(const std::string& key, RecordFactory objectClass) {
    mGameObjectArray.emplace_back(key, std::move(objectClass));
}

void GameDataManager::addServerDataClass(const std::string& key, RecordFactory objectClass) {
    registerDataClass(key, std::move(objectClass));
}

// A linear search in registration order, so the first entry wins if a key was added twice. The
// empty factory returned for an unknown key must be tested before it is called.
RecordFactory GameDataManager::gameObjectClass(const std::string& key) const {
    for (const auto& [collection, objectClass] : mGameObjectArray) {
        if (collection == key) return objectClass;
    }
    return {};
}

void GameDataManager::load(const Value& userId, const Callback& onLoad) {
    if (getIsUserLoaded(userId)) {
        FunctionUtil::NullSafeFunctionCall(onLoad);
        return;
    }
    // Decided before the batch starts and captured by the callback, so the answer still refers to
    // the session's player at the time of the request. Another user's records take the batch path
    // even in local mode.
    const bool own = SameUser(userId, SessionData::Get().myUserId());
    if (own && (SessionData::Get().isNewUser() || Config::IsLocal)) {
        generateNewUser(userId);
        FunctionUtil::NullSafeFunctionCall(onLoad);
        return;
    }
    loadDataObject(userId, kUserKey, mUserDataClass,
                   Value(StringUtil::GenerateRandomString(kNonceLength)));
    for (const auto& [key, objectClass] : mGameObjectArray)
        loadHashObject(userId, key, objectClass);
    loadInteractions(userId);
    // Queued after every request and before start(), so it belongs to this batch. The record check
    // comes first: neither the snapshot nor onLoad may run for a user whose record did not arrive.
    addAllLoadedCallback(Callback([this, userId, own, onLoad] {
        if (!holdsUserRecord(userId)) {
            failLoadWithoutUserRecord(userId);
            return;
        }
        // Only the session's own player is snapshotted; loading another user leaves the snapshot
        // alone.
        if (own) snapshot();
        FunctionUtil::NullSafeFunctionCall(onLoad);
    }));
    start();
}

bool GameDataManager::holdsUserRecord(const Value& userId) const {
    // The cast gives null both for a missing entry and for one that is not a DataObject, so either
    // counts as no record.
    return std::dynamic_pointer_cast<DataObject>(get(userId, kUserKey)) != nullptr;
}

void GameDataManager::failLoadWithoutUserRecord(const Value& userId) {
    // Without its player's record the load fails as one whose batch failed: no
    // snapshot and no call back. An error state already set (by a guarded answer that
    // failed its check, say) has reported the cause.
    if (ErrorManager::Get().errorOccured()) return;
    ErrorManager::Get().triggerError(
        "The records of user " + Lang::ToText(userId) + " loaded without a \"user\" record", false,
        true);
}

void GameDataManager::generateNewUser(const Value& uid) {
    for (const auto& [key, objectClass] : mGameObjectArray) createHash(uid, key);
    // The order matters: the snapshot is taken while only the empty collections exist, so the
    // player's record set at the end is not part of it.
    snapshot();
    if (!mGenerateNewUser) {
        Debug::Error("GameDataManager has no record class for the player");
        return;
    }
    set(mGenerateNewUser(uid));
}

void GameDataManager::resetGameData(const Value& uid) {
    Debug::Assert(false, "no longer supported?", Debug::LEVEL_ERROR);
    for (const auto& [key, objectClass] : mGameObjectArray) createHash(uid, key);
}

}  // namespace tulvane
