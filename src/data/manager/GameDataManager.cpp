#include "data/manager/GameDataManager.h"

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

bool SameUser(const Value& a, const Value& b) {
    return !a.isNone() && !b.isNone() && Lang::ToText(a) == Lang::ToText(b);
}

}  // namespace

GameDataManager::GameDataManager(Token token) : DataManager(token) {}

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
    addAllLoadedCallback(Callback([this, userId, own, onLoad] {
        if (!holdsUserRecord(userId)) {
            failLoadWithoutUserRecord(userId);
            return;
        }
        if (own) snapshot();
        FunctionUtil::NullSafeFunctionCall(onLoad);
    }));
    start();
}

bool GameDataManager::holdsUserRecord(const Value& userId) const {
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
