#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/DataManager.h"

namespace tulvane {

// The game's player-data store: the player's record under "user" and the game's
// collections, loaded from the server or made on the device for a new player. The
// game's record classes plug in here by record key.
class GameDataManager : public DataManager {
    TULVANE_SINGLETON(GameDataManager, DataManager)

public:
    // Makes the record of a new player on the device, for that user id.
    using NewRecordMaker = std::function<std::shared_ptr<DataObject>(const Value& uid)>;

    static inline const std::string INTERACTION_TYPE_GIFT = "gift";

    explicit GameDataManager(Token token);
    static GameDataManager& Get() { return Singleton::GetIfExists<GameDataManager>(); }

    // The game's record classes: the player's record, the collections "client", "gifts"
    // and "discountCode" in this order, and "discountCode" as the one class the server
    // pushes records of.
    void registerGameClasses();

    // The player record's level; 0 before it is loaded.
    std::int32_t myLevel() const override;
    // The friend list, the social profile and the pending buys; never in local mode.
    void loadLazyItems() override;

    // At once when the user's map is held; made on the device for the session's own
    // player when the session marks a new player or in local mode; else one batch
    // with the player's record (behind a nonce) and each collection. A batch that
    // fails, or one that brings no "user" record, is a failed load: no snapshot, no
    // call back, and the error state.
    void load(const Value& userId, const Callback& onLoad) override;
    // No longer supported: replaces the user's collections with empty ones.
    void resetGameData(const Value& uid);

    // The class of the player's record ("user") and how a new player's one is made.
    void setUserDataClass(RecordFactory objectClass, NewRecordMaker generateNew);
    // Forgets the player's collections registered so far.
    void clearGameObjectClasses() { mGameObjectArray.clear(); }
    // One of the player's collections, in the order of registration.
    void addGameObjectClass(const std::string& key, RecordFactory objectClass);
    // A record class the server may push records of.
    void addServerDataClass(const std::string& key, RecordFactory objectClass);
    // The record class of one of the player's collections; none when not registered.
    RecordFactory gameObjectClass(const std::string& key) const;

protected:
    RecordFactory pendingBuyDataObjectClass() const override;
    // A used share link: a share gift from its sender.
    void processLinkInteraction(const Value& type, const Value& data) override;
    // A gift addressed to the player updates the incoming gift of its sender; other
    // kinds are passed over.
    void processInteraction(const Value& data) override;

    // Empty collections, taken into the first snapshot at once, then the new record.
    void generateNewUser(const Value& uid);

private:
    bool holdsUserRecord(const Value& userId) const;
    void failLoadWithoutUserRecord(const Value& userId);

    RecordFactory mUserDataClass;
    NewRecordMaker mGenerateNewUser;
    std::vector<std::pair<std::string, RecordFactory>> mGameObjectArray;
};

}  // namespace tulvane
