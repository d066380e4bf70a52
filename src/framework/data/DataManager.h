#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/data/DataContainer.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"
#include "framework/data/IStorageInterface.h"
#include "framework/data/PendingBuyDataObject.h"
#include "framework/data/RecordImage.h"
#include "framework/data/RecordWrite.h"

namespace tulvane {

class BaseUserDataObject;
class FriendDataObject;
class SecureUserDataObject;

// The player-data store: every loaded record and collection by user id and record key.
// It loads the player's records (or makes them for a new player), keeps a snapshot of
// the player's data as the server has acknowledged it, and runs the save pass from the
// frame loop: the comparison with the snapshot lets each container queue its changes,
// and everything queued leaves as one batch.
//
// The snapshot stands for what the server holds, and moves forward only for what the
// server acknowledged: when a batch has been answered without an error, each record it
// wrote takes its place in the snapshot as the batch carried it. A record whose write
// failed or went unanswered may or may not have reached the server: the snapshot marks
// it in doubt, so that the next pass sends it again, whole (or its deletion), even
// when it has been changed back meanwhile.
class DataManager : public Singleton {
    TULVANE_SINGLETON(DataManager, Singleton)

public:
    static constexpr std::int32_t DEFAULT_SAVE_COOLDOWN = 8000;
    static constexpr std::int32_t DEFAULT_POLL_DELAY = 1000;
    static constexpr std::int32_t mStallCount = 3;
    static constexpr std::int32_t mStallTimer = DEFAULT_SAVE_COOLDOWN * mStallCount;
    static inline const std::string INTERACTION_TYPE_LINK = "link";

    using StorageClass = std::function<std::unique_ptr<IStorageInterface>(const std::string&)>;

    explicit DataManager(Token token);
    static DataManager& Get() { return Singleton::GetIfExists<DataManager>(); }

    // The storage of stores made from now on; none for the server's. The game keeps
    // the default.
    static void setStorageMode(StorageClass storageInterfaceClass, std::string storageLocation);

    void reset();
    // The tick callback: counts the save timer down in clamped frame time.
    void update(double dt, const Value& context = Value());

    // Loads or makes a user's records, then calls onLoad without arguments.
    virtual void load(const Value& userId, const Callback& onLoad);

    void startAutoSave(std::int32_t saveCooldown = DEFAULT_SAVE_COOLDOWN,
                       std::int32_t pollDelay = DEFAULT_POLL_DELAY);
    // The message is ignored: this is also a handle callback of the error manager.
    void stopAutoSave(const Value& errorMessage = Value());
    void resumeAutoSave() { mSavePaused = false; }
    void triggerSaveNow() { mCurrentSaveCountdown = 0; }
    // One save pass.
    void save();
    // The program is ending, and the records live only on the server: a pass now, so
    // that what changed since the last one leaves; behind a batch still in flight, the
    // pass follows at the first frame after its answer. Nothing while saving is off.
    void saveBeforeExit();
    // That pass has yet to run, or its batch is unanswered (false once saving pauses).
    bool savingBeforeExit() const;

    std::shared_ptr<DataContainer> get(const Value& uid, const std::string& key) const;
    // None when the container is a record.
    std::shared_ptr<DataHash> getHash(const Value& uid, const std::string& key) const;
    std::shared_ptr<DataObject> getField(const Value& uid, const std::string& key,
                                         const std::string& fieldKey) const;
    // Whether the store holds a map for that user id.
    virtual bool getIsUserLoaded(const Value& userId) const;
    // The save loop was started since the last reset (it may be paused).
    bool autoSaveStarted() const { return mSaveStarted; }
    // User id to (record key to container).
    const Value& data() const { return mData; }
    void setData(const Value& data) { mData = data.isBag() ? data : Value::NewBag(); }

    void addObjectToHash(const std::shared_ptr<DataObject>& value);
    // Removes the record from the store (a top-level one leaves a null entry); the next
    // pass queues its deletion.
    void deleteObject(const std::shared_ptr<DataObject>& dataObject);

    // Functions without arguments called when the next batch the store starts succeeds.
    void addAllLoadedCallback(Callback callback) {
        mAllLoadedCallbackList.push_back(std::move(callback));
    }
    // Functions returning whether the network can be reached; asked before each send.
    void addNetworkCheck(Callback checkFunction) {
        mNetworkCheckFunctionList.push_back(std::move(checkFunction));
    }
    void addNetworkDownCallback(Callback callback) {
        mNetworkDownCallbackList.add(std::move(callback));
    }

    // The record class of pushed records under a record key.
    void registerDataClass(const std::string& key, RecordFactory objectClass);
    RecordFactory registeredDataClass(const std::string& key) const;

    // The comparison's three steps; each only forwards to the containers.
    static void AddDataHelper(DataContainer* newData);
    static void DeleteDataHelper(DataContainer* oldData);
    static void CompareDataHelper(DataContainer* newData, DataContainer* oldData);
    static const Callback& AddHelper();
    static const Callback& DeleteHelper();
    static const Callback& CompareHelper();

    void init();
    virtual std::int32_t myLevel() const;

    // The player's record as the protected player record (none when it is not one).
    std::shared_ptr<SecureUserDataObject> getSecureUserDataObject(const Value& uid) const;
    // The player's record as the older, field-guarded record (none when it is not one).
    std::shared_ptr<BaseUserDataObject> getBaseUserDataObject(const Value& uid) const;
    // The totals of the session player's record; 0 before it is loaded.
    std::int32_t myCash() const;
    std::int32_t myPremium() const;

    // ---- What the server delivers besides the load ----

    // The records that one action's reply pushes: `dataObjects`, `dataFields`,
    // `dataObjectsDeleted` and `dataFieldsDeleted`, each keyed by a user id and a record
    // key joined by "_". Records only of registered classes; a push for a user or a
    // collection that the store does not hold is left out.
    void actionDataObjectsLoaded(const Value& reply);

    // Sends an interaction from the player to another user and applies it here too.
    void addInteraction(const Value& toUid, const std::string& type, const Value& extraData);
    // Queues the read of a user's interactions; they are applied (and the player's own
    // removed from the server) once the batch that carries the read has succeeded.
    void loadInteractions(const Value& uid);
    Callback addInteractionsLoadedCallback(Callback callback, Value context = Value()) {
        return mInteractionsLoadedCallbackList.add(std::move(callback), std::move(context));
    }
    bool removeInteractionsLoadedCallback(const Callback& callback,
                                          const Value& context = Value()) {
        return mInteractionsLoadedCallbackList.remove(callback, context);
    }

    // The friend list (the player's own entry included), or none before it came.
    std::shared_ptr<DataHash> getFriendList() const { return mFriendList; }
    std::shared_ptr<FriendDataObject> getFriendDataObject(const Value& uid) const;
    // The entries but the player's own.
    std::int32_t getFriendCount() const;
    Callback addFriendsLoadedCallback(Callback callback, Value context = Value()) {
        return mFriendsLoadedCallbackList.add(std::move(callback), std::move(context));
    }
    bool removeFriendsLoadedCallback(const Callback& callback, const Value& context = Value()) {
        return mFriendsLoadedCallbackList.remove(callback, context);
    }
    Callback addKongNameLoadedCallback(Callback callback, Value context = Value()) {
        return mKongNameLoadedCallbackList.add(std::move(callback), std::move(context));
    }
    bool removeKongNameLoadedCallback(const Callback& callback, const Value& context = Value()) {
        return mKongNameLoadedCallbackList.remove(callback, context);
    }

    // What loads after the start-up load: the friend list (and the portal's player
    // name on the game portal); never in local mode.
    virtual void loadLazyItems();

    // Queue the read of the pending-buy list, or the clearing on the server of the
    // pending buys that were credited; the answer replaces the list, which is then
    // processed, and then the callback runs.
    void loadPendingBuys(const Callback& callback = nullptr);
    void clearPendingBuys(const Callback& callback = nullptr);
    std::shared_ptr<DataHash> getPendingBuyList() const { return mPendingBuyList; }

    // Queues the read of the urls of the rewarded and view ad units of the static rows;
    // the answer replaces the ad-url list, and then the ads-loaded hook runs.
    void loadMediaBrixUrls();
    // Ad id to a record whose bag is that ad unit's url text; none before it came.
    std::shared_ptr<DataHash> getMediaBrixUrlList() const { return mMediaBrixUrls; }
    // The url text of that ad unit; null without a list or without that ad.
    Value getMediaBrixUrlString(const std::string& adId) const;
    // What runs once the ad urls have arrived: the start-up connects the web ads' load
    // here. Kept across resets.
    void setAdUrlsLoadedHook(Callback hook) { mAdUrlsLoadedHook = std::move(hook); }

    // Analytics pass-throughs.
    void trackSwrveEvent(const std::string& name, const Value& data,
                         const Value& subtype1 = Value(), const Value& subtype2 = Value(),
                         const Value& subtype3 = Value());
    void trackSwrvePurchase(const std::string& item, double cost,
                            const std::string& currency = "premium",
                            const Value& payloadObj = Value());
    void trackSwrveCurrencyGiven(double amount, const std::string& currency = "premium",
                                 const Value& payloadObj = Value());
    // Page-script events, with the player's level; nothing without the hosting page's
    // script bridge, which this build does not have.
    void trackKontagentEvent(const std::string& name, double value, const Value& subtype1 = Value(),
                             const Value& subtype2 = Value(), const Value& subtype3 = Value());
    void trackKontagentEventJS(const std::string& name, double value, std::int32_t level,
                               const Value& subtype1 = Value(), const Value& subtype2 = Value(),
                               const Value& subtype3 = Value());
    void trackKontagentFacebookEvent(const std::string& eventType,
                                     const Value& eventSubtype = Value(),
                                     const Value& eventSubtype2 = Value(),
                                     const Callback& callback = nullptr);

protected:
    virtual void presave() {}
    virtual bool validate() { return true; }

    // ---- Hooks of what the server delivers ----

    virtual RecordFactory pendingBuyDataObjectClass() const {
        return DataObject::Factory<PendingBuyDataObject>();
    }
    virtual void processLinkInteraction(const Value& type, const Value& data);
    virtual void processInteraction(const Value& data);
    // The class of pushed records under the key; none, after an error, when no class
    // was registered for it.
    RecordFactory getRegisteredClassName(const std::string& id) const;

    void loadFriends(RecordFactory friendClass = nullptr, RecordFactory myFriendClass = nullptr);
    void friendInfoLoaded(const Value& data, const RecordFactory& friendClass,
                          const RecordFactory& myFriendClass);
    // Friend keys lose their first "fnd".
    static Value preprocessFriendInfo(const Value& data);
    void loadKongName();
    void kongNameLoaded(const Value& data);
    // Asks for the social profile; only the browser build's page answers.
    virtual void loadFBInfo() {}
    // Credits every pending buy of the list once per run; those credited are cleared on
    // the server with the next batch that saves the player's records, after them.
    void processPendingBuyList();
    void pendingBuyListLoaded(const Value& data, const Callback& callback);

    void createHash(const Value& uid, const std::string& key);
    void set(const std::shared_ptr<DataContainer>& value);
    void deleteKey(const Value& uid, const std::string& key);
    void deleteField(const Value& uid, const std::string& key, const std::string& fieldKey);
    void deleteObjectKeys(const Value& uid, const std::string& key);

    void loadDataObject(const Value& uid, const std::string& key, const RecordFactory& objectClass,
                        const Value& hashCode = Value());
    void loadHashObject(const Value& uid, const std::string& key, const RecordFactory& objectClass);
    void loadHashField(const Value& uid, const std::string& key, const std::string& fieldKey,
                       const RecordFactory& objectClass);

    // Starts a batch of everything queued, whose success callbacks are `first` and then
    // the all-loaded list, and whose failure callbacks are `failed`. The snapshot takes
    // each record that the batch writes once the write is acknowledged, and marks it in
    // doubt when the batch fails.
    void start(std::vector<Callback> first = {}, std::vector<Callback> failed = {});
    // Copies the player's containers as the snapshot; the first time also readies every
    // record of the player.
    void snapshot();
    // The map of the session's own user, or none.
    Value playerData() const;
    IStorageInterface& storageInterface() { return *mStorageInterface; }

private:
    // A record as one batch wrote it: its copy as the batch carried it (none for a
    // deletion), or, for a record that wrote its own bag, only that bag's image, which
    // the record's copy in the snapshot takes in place; and whether the write's
    // acknowledgement came, which moves it into the snapshot.
    struct SentRecord {
        std::string key;
        Value fieldKey;
        std::shared_ptr<DataContainer> copy;
        std::optional<RecordImage> image;
        std::function<bool()> acknowledged;
    };

    static std::string UidKey(const Value& uid);
    static std::int32_t RunTimer();
    Value userMap(const Value& uid) const;
    // The checks and clean-up before the comparison; false ends the pass.
    bool readyToCompare(const Value& mine);
    bool networkReachable();
    void reportStall();
    // The pass of the exit, once no batch is in flight.
    void exitPass();
    void sendSave();
    // Applies one interaction through the hooks.
    void applyInteraction(const Value& interaction);
    // The last success callback of every batch the store starts.
    void processInteractions();
    // Queues the clearing of the credited pending buys, behind the record writes.
    void queueCreditedClear();
    std::vector<SentRecord> recordsToAcknowledge(const Value& mine);
    // The end of a save batch: `answered` when its reply was handled to its end.
    void saveEnded(std::uint64_t generation, const std::vector<SentRecord>& sent, bool answered);
    // The record's copy in the snapshot becomes `copy`; none removes it.
    void placeInSnapshot(const SentRecord& record, const std::shared_ptr<DataContainer>& copy);
    // The record's copy in the snapshot takes the image of the bag it wrote; a record
    // without one there gets a copy of the live record's class.
    void placeImageInSnapshot(const SentRecord& record);
    // A copy that equals no record: the next comparison sends the record, or its deletion.
    static std::shared_ptr<DataContainer> InDoubt(const SentRecord& record);

    static inline StorageClass sStorageInterfaceClass;
    static inline std::string sStorageLocation;

    Value mData = Value::NewBag();
    Value mSnapshot;
    std::map<std::string, RecordFactory> mRegisteredDataClasses;
    std::unique_ptr<IStorageInterface> mStorageInterface;
    std::vector<Callback> mAllLoadedCallbackList;

    bool mSaveStarted = false;
    bool mSavePaused = false;
    std::int32_t mStalledSaveCount = 0;
    std::int32_t mCurrentSaveCountdown = 0;
    std::int32_t mLastSaveTime = 0;
    std::int32_t mSaveCooldown = DEFAULT_SAVE_COOLDOWN;
    std::int32_t mPollDelay = DEFAULT_POLL_DELAY;
    bool mFirstSaveComplete = false;
    bool mExitPassDue = false;
    bool mExitPassRan = false;
    std::vector<Callback> mNetworkCheckFunctionList;
    CallbackList mNetworkDownCallbackList;
    // Raised by every reset: an acknowledgement of a batch from before it is dropped.
    std::uint64_t mGeneration = 0;

    std::shared_ptr<DataHash> mFriendList;
    std::shared_ptr<DataHash> mPendingBuyList;
    std::shared_ptr<DataHash> mMediaBrixUrls;
    Callback mAdUrlsLoadedHook;
    // The player's own interactions applied since the reset.
    std::vector<std::string> mCompletedInteractionList;
    // User id to the interactions last read for it.
    Value mInteractionListLoaded = Value::NewBag();
    CallbackList mFriendsLoadedCallbackList;
    CallbackList mInteractionsLoadedCallbackList;
    CallbackList mKongNameLoadedCallbackList;
    // Pending buys credited since the reset, and those of them still to be cleared on
    // the server.
    std::vector<std::string> mCreditedPendingBuys;
    std::vector<std::string> mPendingBuysToClear;
};

}  // namespace tulvane
