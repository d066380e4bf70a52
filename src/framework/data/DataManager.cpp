/*
 * Holds the loaded records as a map from user id to record key to container, and brings the server
 * in step with the current player's part of it. The timer in update() drives save(), which
 * compares that part with mSnapshot and sends the queued actions as one batch; when the batch
 * ends, saveEnded() updates the snapshot for the records it wrote. Loaded and pushed records enter
 * through set() and addObjectToHash(), while friends, interactions and pending buys are kept in
 * members of their own, filled by action callbacks. snapshot() must run before the first save, and
 * startAutoSave() before the timer does anything. reset() starts a new generation, so that batches
 * still in flight leave the new snapshot alone.
 */
#include "framework/data/DataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/analytics/AnalyticsTracker.h"
#include "framework/analytics/Swrve.h"
#include "framework/comm/ActionManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/BaseUserDataObject.h"
#include "framework/data/FriendDataObject.h"
#include "framework/data/NetStorageInterface.h"
#include "framework/data/SecureUserDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        if (!out.empty()) out += ",";
        out += text;
    }
    return out;
}

// The returned pointer shares ownership with the value's instance, so the container stays alive
// after the store drops it. A value that holds no container, such as the Null of a deleted key,
// gives none.
std::shared_ptr<DataContainer> ContainerIn(const Value& value) {
    DataContainer* container = value.as<DataContainer>();
    return container ? std::shared_ptr<DataContainer>(value.asInstance(), container) : nullptr;
}

std::shared_ptr<DataContainer> CopyOf(const DataContainer& container) {
    return container.snapshotCopy();
}

// The record as a write carries it, of the live record's class when there is one; none
// for a deletion.
std::shared_ptr<DataContainer> CopyAsWritten(const DataContainer* live, const std::string& key,
                                             const Value& fieldKey, const Value& value) {
    if (!value.isBag()) return nullptr;
    // A plain DataObject reads the bag first; the live class comes in only through newInstance()
    // and cloneFrom(), so the copy has the type that later comparisons with the live record
    // expect.
    auto written = std::make_shared<DataObject>();
    written->setupFromData(Value::Null(), key, fieldKey, value);
    auto copy = live ? live->newInstance() : written->newInstance();
    copy->cloneFrom(*written);
    return copy;
}

// Whether the record still reads as the text that its guarded write carried.
bool ReadsAs(const DataObject& record, const std::string& text) {
    // JSONEncode throws for content that JSON cannot write. Such a record cannot match the sent
    // text, so it counts as different and the caller reads the write back instead.
    try {
        return CompatibilityUtil::JSONEncode(record.data()) == text;
    } catch (const GameError&) {
        return false;
    }
}

// Whether the write carries the record's own bag under the record's own keys (one
// queued by this pass): the record's deep copy then stands for it.
bool CarriesItsOwnBag(const DataObject& record, const std::string& key, const Value& fieldKey,
                      const RecordWrite& write) {
    // Compares the identity of the bags, not their contents: an equal bag held elsewhere is
    // another object, and the record could change without it.
    return !write.guardedText() && write.value().isBag() &&
           write.value().identity() == record.data().identity() && record.key() == key &&
           record.fieldKey().same(fieldKey);
}

std::shared_ptr<DataContainer> OwnCopy(const DataObject& record) {
    auto copy = std::static_pointer_cast<DataObject>(CopyOf(record));
    copy->setNoUpdate(false);
    return copy;
}

// The copy that stands for a record's newest write once it is acknowledged. A guarded
// write travels as JSON text, which cannot hold an infinity: its read-back would differ
// from the record at every later comparison. While the record still reads as the text
// it was sent as, its own deep copy stands for the write instead.
std::shared_ptr<DataContainer> CopyOfNewestWrite(const DataContainer* live, const std::string& key,
                                                 const Value& fieldKey, const RecordWrite& write) {
    // The cases go from cheap to costly: the identity test needs no encoding, while the guarded
    // case encodes the record's whole bag once to compare texts.
    const auto* record = dynamic_cast<const DataObject*>(live);
    if (record && CarriesItsOwnBag(*record, key, fieldKey, write)) return OwnCopy(*record);
    // A bag's text reads back as a bag: the text need not be read back to know.
    if (record && write.guardedText() && record->data().isBag() &&
        ReadsAs(*record, *write.guardedText())) {
        return CopyOf(*record);
    }
    // What remains is read back from the write itself, including writes whose record has changed
    // or left the store since. A deletion gives none here.
    return CopyAsWritten(live, key, fieldKey, write.value());
}

// The record that queued the write of its own bag, when that is what the write says.
const DataObject* WritingItself(const std::string& key, const Value& fieldKey,
                                const RecordWrite& write) {
    // None also when the record queued the write but has since taken another bag or other keys;
    // the caller then goes by the keys in the write.
    const auto* record = dynamic_cast<const DataObject*>(write.origin());
    return record && CarriesItsOwnBag(*record, key, fieldKey, write) ? record : nullptr;
}

}  // namespace

// The storage class and location are read once, here, so setStorageMode() must come before the
// manager is first created. A later call does not change the storage of an existing manager, and
// neither does reset().
DataManager::DataManager(Token token) : Singleton(token) {
    mStorageInterface = sStorageInterfaceClass
                            ? sStorageInterfaceClass(sStorageLocation)
                            : std::make_unique<NetStorageInterface>(sStorageLocation);
    reset();
}

void DataManager::setStorageMode(StorageClass storageInterfaceClass, std::string storageLocation) {
    sStorageInterfaceClass = std::move(storageInterfaceClass);
    sStorageLocation = std::move(storageLocation);
}

void DataManager::reset() {
    mLastSaveTime = RunTimer();
    GameLoop::Get().registerUpdate(Callback::Member(this, &DataManager::update), Value(), false, 0,
                                   "DataManager");
    // stopAutoSave() sets mSavePaused, so the flag is cleared after it; in the other order the new
    // session would begin paused.
    stopAutoSave();
    mSaveStarted = false;
    mSavePaused = false;
    mData = Value::NewBag();
    // None, not an empty bag: save() refuses to run until snapshot() has filled it. An empty bag
    // would mean that the server holds nothing.
    mSnapshot = Value();
    mAllLoadedCallbackList.clear();
    mStalledSaveCount = 0;
    // With the countdown at zero, the first tick of positive length after startAutoSave() already
    // tries a save.
    mCurrentSaveCountdown = 0;
    mFirstSaveComplete = false;
    mExitPassDue = false;
    mExitPassRan = false;
    mNetworkDownCallbackList.clear();
    mNetworkCheckFunctionList.clear();
    mFriendList.reset();
    mPendingBuyList.reset();
    mMediaBrixUrls.reset();
    mCompletedInteractionList.clear();
    mInteractionListLoaded = Value::NewBag();
    mFriendsLoadedCallbackList.clear();
    mInteractionsLoadedCallbackList.clear();
    mKongNameLoadedCallbackList.clear();
    mCreditedPendingBuys.clear();
    mPendingBuysToClear.clear();
    // Batches sent before this point carry the old number, and saveEnded() ignores them. Without
    // it a late answer would write records of the old session into the new snapshot.
    ++mGeneration;
    auto& errors = ErrorManager::Get();
    const Callback pause = Callback::Member(this, &DataManager::stopAutoSave);
    // Removed before it is added, so that repeated resets leave a single registration. Through it
    // a handled error pauses saving.
    errors.removeHandleErrorCallback(pause);
    errors.addHandleErrorCallback(pause);
}

void DataManager::init() {
    mStorageInterface->initStorage();
}

std::int32_t DataManager::RunTimer() {
    return platform::Runtime::clock().runTimerMs();
}

void DataManager::load(const Value&, const Callback&) {
    Debug::Error("You must override this function in your game!");
}

std::int32_t DataManager::myLevel() const {
    Debug::Warning("get myLevel must be overridden");
    return 0;
}

// ---- The save timer ----

void DataManager::update(double dt, const Value&) {
    // Neither the countdown nor a due exit pass moves on while saving is paused or has not
    // started.
    if (!mSaveStarted || mSavePaused) return;
    if (mExitPassDue) exitPass();
    // Whole milliseconds of the clamped tick; the small allowance keeps a tick of
    // exactly n ms from counting as n + 1 through rounding of the seconds.
    mCurrentSaveCountdown -= static_cast<std::int32_t>(std::ceil(dt * 1000.0 - 1e-6));
    // The test is strictly below zero: a countdown of 100 with ticks of 20 ms reaches 0 on the
    // fifth tick and saves on the sixth. save() sets the countdown anew unless it returns early,
    // for example for want of a snapshot; the countdown then stays negative and the next tick
    // tries again, unless saving was paused.
    if (mCurrentSaveCountdown < 0) {
        ErrorManager::Get().tryFunction("DataManager.save error:", [this] { save(); });
    }
}

// Both times are in milliseconds: saveCooldown is the wait after a pass that found changes,
// pollDelay the shorter or longer wait after one that found none. An earlier pause is not lifted
// here; reset() clears it.
void DataManager::startAutoSave(std::int32_t saveCooldown, std::int32_t pollDelay) {
    if (Config::IsLocal) return;
    mSaveStarted = true;
    mSaveCooldown = saveCooldown;
    mPollDelay = pollDelay;
}

// Only stops new passes: a batch already sent goes on and its answer is still handled. The unused
// parameter lets the method serve as an error callback.
void DataManager::stopAutoSave(const Value&) {
    mSavePaused = true;
}

// Tries at once and, if a batch is in flight, leaves the pass due so that update() repeats the
// attempt on each tick. The caller can poll savingBeforeExit() to learn when to stop waiting.
void DataManager::saveBeforeExit() {
    if (!mSaveStarted || mSavePaused || Config::IsLocal) return;
    mExitPassDue = true;
    exitPass();
}

void DataManager::exitPass() {
    // A pass behind a batch in flight would only count as a stall.
    if (mStorageInterface->isBusy()) return;
    // The mark is cleared before save() runs, so a pass that fails or finds nothing to send is not
    // repeated on the next tick.
    mExitPassDue = false;
    mExitPassRan = true;
    ErrorManager::Get().tryFunction("DataManager.save error:", [this] { save(); });
}

// True while the pass waits for its turn or, once it has run, while the storage is busy; later
// batches count as well, since mExitPassRan stays set until reset(). A pause gives false, because
// update() would no longer run a due pass and the exit would wait for nothing.
bool DataManager::savingBeforeExit() const {
    if (!mSaveStarted || mSavePaused) return false;
    return mExitPassDue || (mExitPassRan && mStorageInterface->isBusy());
}

// ---- The save pass ----

void DataManager::save() {
    if (Config::IsLocal) return;
    if (mSnapshot.isNone()) {
        Debug::Warning("Snapshot should be created before first save is called");
        return;
    }
    // Only the current player's records are compared and saved; those of other users in the store
    // are left out.
    const Value mine = playerData();
    if (!readyToCompare(mine)) return;
    // Nothing to send: the next comparison comes after the poll delay, and neither the network
    // checks nor the stall count are touched.
    if (!mStorageInterface->shouldSave(mine, mSnapshot)) {
        mCurrentSaveCountdown = mPollDelay;
        return;
    }
    if (!networkReachable()) return;
    // Set before the busy test, so that a pass which finds the last batch still in flight waits a
    // whole cooldown before the next one. Stalls are thus counted per cooldown, not per tick.
    mCurrentSaveCountdown = mSaveCooldown;
    if (mStorageInterface->isBusy()) {
        reportStall();
        return;
    }
    sendSave();
}

// Returns false only after pausing the timer, so invalid data is not compared again on each tick.
// Containers before the invalid one have already been cleaned up by then.
bool DataManager::readyToCompare(const Value& mine) {
    if (!validate()) {
        stopAutoSave();
        return false;
    }
    // The player's records are not loaded, so there is nothing to validate or clean; the decision
    // is left to shouldSave().
    if (!mine.isBag()) return true;
    // Drops the keys that deleteKey() left holding Null. It has to run before the walk and the
    // comparison, so that a deleted record is missing from the map rather than present without a
    // container.
    ObjectUtil::RemoveNulls(mine);
    for (const auto& [key, value] : *mine.asBag()) {
        const auto container = ContainerIn(value);
        if (!container) continue;
        if (!container->validate()) {
            stopAutoSave();
            return false;
        }
        container->cleanup();
    }
    return true;
}

// The first check that fails ends the search, pauses saving and only then tells the listeners.
// With no checks registered the network counts as reachable.
bool DataManager::networkReachable() {
    for (const Callback& check : mNetworkCheckFunctionList) {
        if (!Lang::ToBoolean(FunctionUtil::CallWithOptionalArgs(check))) {
            stopAutoSave();
            mNetworkDownCallbackList.call();
            return false;
        }
    }
    return true;
}

// The old count is tested before it grows: with mStallCount at 3, the first three stalls pass
// silently and the fourth goes on to the timer. sendSave() sets the count back to zero.
void DataManager::reportStall() {
    const bool tolerated = mStalledSaveCount < mStallCount;
    ++mStalledSaveCount;
    if (tolerated) return;
    // Unsigned subtraction stays right when the 32-bit timer wraps: a send at 2147483000 and a
    // reading of -2147483296 are 1000 ms apart, where signed arithmetic would overflow.
    const auto sinceSend =
        static_cast<std::uint32_t>(RunTimer()) - static_cast<std::uint32_t>(mLastSaveTime);
    // Many stalls alone are not enough for an error: the time since the last send must also exceed
    // mStallTimer. Otherwise only a warning is given and the next stall checks again.
    if (sinceSend > static_cast<std::uint32_t>(mStallTimer)) {
        ErrorManager::Get().triggerError(
            "Save timeout exceeded, current actions: " +
                Joined(mStorageInterface->currentActionTypes()) +
                " pending actions: " + Joined(mStorageInterface->pendingActionTypes()),
            false, true);
    } else {
        Debug::Warning("Save timeout would've exeeded if not for checking the timer");
    }
}

// presave() and queueCreditedClear() come before start(), because start() sends what is queued at
// that moment; an action queued after it would wait for a later batch. The send time is taken
// first and is what reportStall() measures from.
void DataManager::sendSave() {
    mStalledSaveCount = 0;
    mLastSaveTime = RunTimer();
    presave();
    queueCreditedClear();
    start();
    trackSwrveEvent("heartbeat", 1, Value("session"));
    AnalyticsTracker::Get().sendCustomEvent("heartbeat");
}

// Pairs each record that the coming batch writes with the state the snapshot should take once the
// server confirms it. It must run after the writes are queued and before doSave() takes them,
// while the live records still read as they will be sent.
std::vector<DataManager::SentRecord> DataManager::recordsToAcknowledge(const Value& mine) {
    std::vector<RecordWrite> writes = mStorageInterface->queuedRecordWrites();
    std::vector<SentRecord> sent;
    sent.reserve(writes.size());
    // The newest write of a record stands for it: the server applies the batch in order.
    // Found by a hash of the record's keys in open-addressed slots, each the hash above
    // and the place in `sent` plus one below: a batch may write thousands of records.
    std::size_t room = 16;
    while (room < writes.size() * 2) room *= 2;
    // There are at least twice as many slots as writes, so a search always meets an empty slot and
    // ends: 8 writes use 16 slots, 9 use 32. The count is a power of two because the search wraps
    // with a mask. Zero marks an empty slot, which is why places are stored plus one.
    std::vector<std::uint64_t> places(room, 0);
    // Writes come mostly for one collection after another: each looked up once in a row.
    std::string containerKey;
    std::shared_ptr<DataContainer> container;
    DataHash* collection = nullptr;
    // Needed for the first write: its key may equal the still empty containerKey, and the lookup
    // would be skipped.
    bool looked = false;
    for (RecordWrite& write : writes) {
        if (!looked || write.key() != containerKey) {
            containerKey = write.key();
            container = ContainerIn(mine[containerKey]);
            collection = dynamic_cast<DataHash*>(container.get());
            looked = true;
        }
        const bool inCollection = !write.fieldKey().isNone();
        // Skips a write whose shape does not fit the store: a field write where no collection is
        // held, or a whole-record write where one is. A whole-record write whose key holds nothing
        // any more is kept, since it may be the deletion of that record.
        if (inCollection ? !collection : collection != nullptr) continue;
        // Field keys are brought to text, so that writes under the number 7 and the text "7" count
        // as the same record.
        const Value recordFieldKey = !inCollection ? Value::Null()
                                     : write.fieldKey().isText()
                                         ? write.fieldKey()
                                         : Value(Lang::ToText(write.fieldKey()));
        const std::string& fieldKey = recordFieldKey.asText();
        // A record that writes its own bag is its own copy, kept as the bag's image until
        // the answer comes; any other write looks up the record it names now.
        std::shared_ptr<DataContainer> copy;
        std::optional<RecordImage> image;
        // The record may change between sending and the answer, so its state is fixed now. When no
        // image can be made of its bag, a full copy takes its place.
        if (const DataObject* itself = WritingItself(containerKey, recordFieldKey, write)) {
            image = RecordImage::Of(itself->data());
            if (!image) copy = OwnCopy(*itself);
        } else if (inCollection) {
            copy = CopyOfNewestWrite(collection->getField(fieldKey).get(), containerKey,
                                     recordFieldKey, write);
        } else {
            copy = CopyOfNewestWrite(container.get(), containerKey, recordFieldKey, write);
        }
        SentRecord record{containerKey, recordFieldKey, std::move(copy), std::move(image),
                          write.takeAcknowledged()};
        // Only 32 bits of the hash are kept, to share a slot with the place. The low bit tells a
        // collection's record from a whole record, whose field key is none.
        const auto hash = static_cast<std::uint32_t>(
            std::hash<std::string_view>{}(containerKey)*31 +
            std::hash<std::string_view>{}(fieldKey)*2 + (inCollection ? 1 : 0));
        const std::size_t mask = places.size() - 1;
        // Walks on from the hashed slot until it finds the same record or an empty slot. With hash
        // 0x12, the first record stored gives the slot 0x1200000001: the hash in the upper half
        // and place 1, index 0, in the lower.
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = places[i];
            if (slot == 0) {
                places[i] = std::uint64_t{hash} << 32 | static_cast<std::uint32_t>(sent.size() + 1);
                sent.push_back(std::move(record));
                break;
            }
            SentRecord& earlier = sent[static_cast<std::uint32_t>(slot) - 1];
            // The stored hash is compared first, which spares most text comparisons; the keys
            // still decide, since different records can share a hash.
            if (static_cast<std::uint32_t>(slot >> 32) == hash && earlier.key == containerKey &&
                earlier.fieldKey.isNone() == !inCollection &&
                earlier.fieldKey.asText() == fieldKey) {
                // Replaces the earlier entry where it stands, its acknowledgement test included:
                // whether the older write succeeded no longer matters.
                earlier = std::move(record);
                break;
            }
        }
    }
    return sent;
}

void DataManager::saveEnded(std::uint64_t generation, const std::vector<SentRecord>& sent,
                            bool answered) {
    // The batch belongs to a session that reset() has ended, or there is no snapshot to update
    // yet.
    if (generation != mGeneration || mSnapshot.isNone()) return;
    for (const SentRecord& record : sent) {
        // A record counts as held by the server only if the batch was answered, the write has a
        // test and the test agrees. In any other case the server's state is unknown and InDoubt()
        // takes the record's place.
        const bool held = answered && record.acknowledged && record.acknowledged();
        if (held && record.image) {
            placeImageInSnapshot(record);
        } else {
            // For a confirmed deletion the copy is none, which placeInSnapshot() takes as the
            // order to remove the entry.
            placeInSnapshot(record, held ? record.copy : InDoubt(record));
        }
    }
}

// Writes the image into the snapshot's existing copy where there is one, which saves building a
// new record for each save.
void DataManager::placeImageInSnapshot(const SentRecord& record) {
    const auto held = ContainerIn(mSnapshot[record.key]);
    const bool inCollection = !record.fieldKey.isNone();
    std::shared_ptr<DataContainer> copy;
    if (!inCollection) {
        copy = held;
    } else if (const auto hash = std::dynamic_pointer_cast<DataHash>(held)) {
        copy = hash->getField(Lang::ToText(record.fieldKey));
    }
    // A copy in the snapshot is the snapshot's own: no other holder sees it change.
    if (auto* object = dynamic_cast<DataObject*>(copy.get())) {
        object->takeImage(*record.image);
        return;
    }
    // The snapshot has no copy yet, as after the first write of a new record. One is made in the
    // class of the live record, or as a plain DataObject if that record has left the store since
    // the send.
    const Value mine = playerData();
    std::shared_ptr<DataContainer> live = ContainerIn(mine[record.key]);
    if (inCollection) {
        const auto hash = std::dynamic_pointer_cast<DataHash>(live);
        live = hash ? hash->getField(Lang::ToText(record.fieldKey)) : nullptr;
    }
    auto made = std::dynamic_pointer_cast<DataObject>(live ? live->newInstance() : nullptr);
    if (!made) made = std::make_shared<DataObject>();
    // A copy carries no user id, only the keys it is stored under.
    made->setupNew(Value::Null(), record.key, record.fieldKey);
    made->takeImage(*record.image);
    placeInSnapshot(record, made);
}

// Makes an entry that differs from any live record, so the next comparison finds a change and the
// write is sent again. After an unconfirmed deletion it keeps the key present in the snapshot,
// without which the missing live record would look settled.
std::shared_ptr<DataContainer> DataManager::InDoubt(const SentRecord& record) {
    auto doubt = std::make_shared<DataObject>();
    doubt->setupNew(Value::Null(), record.key, record.fieldKey);
    // Not a number is equal to nothing, itself included.
    doubt->data().set("inDoubt", std::nan(""));
    return doubt;
}

void DataManager::placeInSnapshot(const SentRecord& record,
                                  const std::shared_ptr<DataContainer>& copy) {
    const auto held = ContainerIn(mSnapshot[record.key]);
    if (record.fieldKey.isNone()) {
        // A whole-record write does not replace a collection in the snapshot.
        if (std::dynamic_pointer_cast<DataHash>(held)) return;
        if (copy) {
            mSnapshot.set(record.key, Value(std::static_pointer_cast<Instance>(copy)));
        } else {
            mSnapshot.asBag()->remove(record.key);
        }
        return;
    }
    const auto hash = std::dynamic_pointer_cast<DataHash>(held);
    // Without the collection in the snapshot there is no place for the record, so the outcome is
    // dropped.
    if (!hash) return;
    const std::string fieldKey = Lang::ToText(record.fieldKey);
    if (copy) {
        // The cast holds because copies for a field key are made from a collection's records or as
        // plain DataObjects.
        hash->setField(fieldKey, std::static_pointer_cast<DataObject>(copy));
    } else {
        hash->deleteField(fieldKey);
    }
}

// Sends all queued actions as one batch, whether or not a comparison came before; callers can pass
// callbacks for either outcome. Before the first snapshot() it can already carry loads, as
// saveEnded() does nothing without a snapshot.
void DataManager::start(std::vector<Callback> first, std::vector<Callback> failed) {
    // Every batch takes every queued action, the writes of earlier passes included, so
    // every batch tracks what becomes of its writes.
    const std::uint64_t generation = mGeneration;
    // One list for both outcomes: a batch may write thousands of records.
    const auto sent =
        std::make_shared<const std::vector<SentRecord>>(recordsToAcknowledge(playerData()));
    std::vector<Callback> success;
    if (!sent->empty()) {
        // Placed ahead of the other success callbacks, so that they already see the updated
        // snapshot. Among the failure callbacks it comes after those of the caller.
        success.emplace_back([this, generation, sent] { saveEnded(generation, *sent, true); });
        failed.emplace_back([this, generation, sent] { saveEnded(generation, *sent, false); });
    }
    for (Callback& callback : first) success.push_back(std::move(callback));
    // The waiting callbacks move into this batch and the list is cleared, so each is handed to one
    // batch only; one added later waits for the next batch.
    for (Callback& callback : mAllLoadedCallbackList) success.push_back(std::move(callback));
    mAllLoadedCallbackList.clear();
    // Last, so that interactions are processed after the callers' own callbacks have run.
    success.push_back(Callback::Member(this, &DataManager::processInteractions));
    mStorageInterface->doSave(playerData(), std::move(success), std::move(failed));
}

// Takes the current state as what the server holds, so it should be called when the two agree,
// such as after loading. If the player's records are not loaded the snapshot becomes an empty bag,
// which save() accepts as existing.
void DataManager::snapshot() {
    const Value copies = Value::NewBag();
    const Value mine = playerData();
    if (const auto& bag = mine.asBag()) {
        for (const auto& [key, value] : *bag) {
            // Keys without a container are left out of the snapshot.
            if (const auto container = ContainerIn(value)) copies.set(key, CopyOf(*container));
        }
    }
    mSnapshot = copies;
    if (mFirstSaveComplete || !mine.isBag()) return;
    // Set before the calls, so that an onReady() which takes a snapshot itself does not start the
    // round again. It stays unset while the player's records are not loaded, leaving the round to
    // a later snapshot.
    mFirstSaveComplete = true;
    for (const auto& [key, value] : *mine.asBag()) {
        const auto container = ContainerIn(value);
        // For a collection its records are told, not the collection itself. This runs after
        // mSnapshot is replaced, so changes made in onReady() show up as differences at the next
        // save.
        if (const auto hash = std::dynamic_pointer_cast<DataHash>(container)) {
            for (const auto& [fieldKey, record] : *hash->objectList().asBag()) {
                if (auto* object = record.as<DataObject>()) object->onReady();
            }
        } else if (container) {
            container->onReady();
        }
    }
}

// ---- The comparison ----

void DataManager::AddDataHelper(DataContainer* newData) {
    if (newData) newData->queueAddActions();
}

void DataManager::DeleteDataHelper(DataContainer* oldData) {
    if (oldData) oldData->queueDeleteActions();
}

// Compares only a pair: when either side is missing nothing is queued here, as additions and
// deletions have helpers of their own.
void DataManager::CompareDataHelper(DataContainer* newData, DataContainer* oldData) {
    if (newData && oldData) newData->queueDifferenceActions(*oldData);
}

// Built at the first call and kept for the rest of the run, so the returned reference stays valid
// and each call gives the same callback. The two helpers below work the same way.
const Callback& DataManager::AddHelper() {
    static const Callback helper(&DataManager::AddDataHelper);
    return helper;
}

const Callback& DataManager::DeleteHelper() {
    static const Callback helper(&DataManager::DeleteDataHelper);
    return helper;
}

const Callback& DataManager::CompareHelper() {
    static const Callback helper(&DataManager::CompareDataHelper);
    return helper;
}

// ---- Reads ----

std::string DataManager::UidKey(const Value& uid) {
    // User ids arrive as numbers or as text; brought to text, 42 and "42" reach the same map.
    return Lang::ToText(uid);
}

// Gives the live map and not a copy: deleteKey() and readyToCompare() change the store through it.
// None for a user without records.
Value DataManager::userMap(const Value& uid) const {
    return mData[UidKey(uid)];
}

Value DataManager::playerData() const {
    return userMap(SessionData::Get().myUserId());
}

std::shared_ptr<DataContainer> DataManager::get(const Value& uid, const std::string& key) const {
    return ContainerIn(userMap(uid)[key]);
}

// None also when the key holds a single record instead of a collection.
std::shared_ptr<DataHash> DataManager::getHash(const Value& uid, const std::string& key) const {
    return std::dynamic_pointer_cast<DataHash>(get(uid, key));
}

std::shared_ptr<DataObject> DataManager::getField(const Value& uid, const std::string& key,
                                                  const std::string& fieldKey) const {
    const auto hash = getHash(uid, key);
    return hash ? hash->getField(fieldKey) : nullptr;
}

// True from the first container stored for the user, so it does not tell whether all of the user's
// records have arrived.
bool DataManager::getIsUserLoaded(const Value& userId) const {
    return userMap(userId).isBag();
}

void DataManager::registerDataClass(const std::string& key, RecordFactory objectClass) {
    mRegisteredDataClasses[key] = std::move(objectClass);
}

// An unknown key gives an empty factory, which callers must test before calling it.
RecordFactory DataManager::registeredDataClass(const std::string& key) const {
    const auto it = mRegisteredDataClasses.find(key);
    return it == mRegisteredDataClasses.end() ? RecordFactory() : it->second;
}

// ---- Writes ----

void DataManager::set(const std::shared_ptr<DataContainer>& value) {
    if (!value) {
        Debug::Assert(false, "Set called with null value", Debug::LEVEL_ERROR);
        return;
    }
    // The container names its own place through uid() and key(), so both must be set before it is
    // stored.
    const std::string uid = UidKey(value->uid());
    if (!mData[uid].isBag()) mData.set(uid, Value::NewBag());
    // Replaces whatever stood under the key. Watchers belong to the container they were registered
    // on, so they do not pass to the new one, and no change is announced here.
    mData[uid].set(value->key(), Value(std::static_pointer_cast<Instance>(value)));
}

void DataManager::addObjectToHash(const std::shared_ptr<DataObject>& value) {
    if (!value) {
        Debug::Assert(false, "Set Field called with null value", Debug::LEVEL_ERROR);
        return;
    }
    // The collection must already be in the store, put there by createHash() or loadHashObject();
    // a record without one is dropped with a warning.
    const auto hash = getHash(value->uid(), value->key());
    if (!hash) {
        Debug::Warning("Set Field called for a collection the store does not hold: " +
                       value->key());
        return;
    }
    hash->setField(Lang::ToText(value->fieldKey()), value);
}

// A collection already stored under the key is replaced by the empty one.
void DataManager::createHash(const Value& uid, const std::string& key) {
    auto hash = std::make_shared<DataHash>();
    hash->setupNew(uid, key);
    set(hash);
}

void DataManager::deleteObject(const std::shared_ptr<DataObject>& dataObject) {
    if (!dataObject) return;
    // A field key of none marks a record that stands directly under its record key; any other
    // belongs to a collection.
    if (dataObject->fieldKey().isNone()) {
        deleteKey(dataObject->uid(), dataObject->key());
    } else {
        deleteField(dataObject->uid(), dataObject->key(), Lang::ToText(dataObject->fieldKey()));
    }
    // Comes last, because the record's user id and keys are needed above to find it in the store.
    dataObject->destroy();
}

// Leaves the key in place holding Null, so get() finds nothing, and readyToCompare() drops it
// before the next comparison. A key that is not there is not added.
void DataManager::deleteKey(const Value& uid, const std::string& key) {
    const Value user = userMap(uid);
    if (user.isBag() && user.has(key)) user.set(key, Value::Null());
}

void DataManager::deleteField(const Value& uid, const std::string& key,
                              const std::string& fieldKey) {
    if (const auto hash = getHash(uid, key)) hash->deleteField(fieldKey);
}

// Empties the collection but keeps it in the store, so new records can still be added to it.
void DataManager::deleteObjectKeys(const Value& uid, const std::string& key) {
    if (const auto hash = getHash(uid, key)) hash->deleteAll();
}

// ---- Loading ----

void DataManager::loadDataObject(const Value& uid, const std::string& key,
                                 const RecordFactory& objectClass, const Value& hashCode) {
    // The arguments are captured by value because the answer comes after this call has returned.
    // If there is no class or the record refuses its data, the store keeps what it had.
    mStorageInterface->loadDataObject(
        uid, key, hashCode, Callback([this, uid, key, objectClass](Value data) {
            auto record = objectClass ? objectClass() : nullptr;
            if (record && record->setupFromData(uid, key, Value::Null(), data)) set(record);
        }));
}

void DataManager::loadHashObject(const Value& uid, const std::string& key,
                                 const RecordFactory& objectClass) {
    mStorageInterface->loadHashObject(uid, key, Callback([this, uid, key, objectClass](Value data) {
                                          auto hash = std::make_shared<DataHash>();
                                          // Always succeeds, so an answer that is not a bag still
                                          // stores an empty collection, and one stored earlier
                                          // under the key is replaced with its records.
                                          hash->setupFromData(uid, key, data, objectClass);
                                          set(hash);
                                      }));
}

void DataManager::loadHashField(const Value& uid, const std::string& key,
                                const std::string& fieldKey, const RecordFactory& objectClass) {
    // The collection must be in the store by the time the answer arrives; addObjectToHash()
    // otherwise drops the record.
    mStorageInterface->loadHashField(
        uid, key, Value(fieldKey), Callback([this, uid, key, fieldKey, objectClass](Value data) {
            auto record = objectClass ? objectClass() : nullptr;
            if (record && record->setupFromData(uid, key, Value(fieldKey), data)) {
                addObjectToHash(record);
            }
        }));
}

// ---- The player's record ----

std::shared_ptr<SecureUserDataObject> DataManager::getSecureUserDataObject(const Value& uid) const {
    return std::dynamic_pointer_cast<SecureUserDataObject>(get(uid, SecureUserDataObject::KEY));
}

std::shared_ptr<BaseUserDataObject> DataManager::getBaseUserDataObject(const Value& uid) const {
    return std::dynamic_pointer_cast<BaseUserDataObject>(get(uid, BaseUserDataObject::KEY));
}

// Zero can mean an empty balance or a record that is not loaded yet; the same holds for
// myPremium().
std::int32_t DataManager::myCash() const {
    const auto me = getSecureUserDataObject(SessionData::Get().myUserId());
    return me ? me->cash() : 0;
}

std::int32_t DataManager::myPremium() const {
    const auto me = getSecureUserDataObject(SessionData::Get().myUserId());
    return me ? me->premium() : 0;
}

// ---- Pushed records ----

namespace {

// A push's key: the user id and the record key, joined by "_"; further parts are
// ignored.
struct PushKey {
    std::string uid;
    std::string key;
};

// "12_user_3" gives user id "12" and record key "user", so a record key that itself contains "_"
// cannot be pushed. "12", "_user" and "12_" give none, for want of one of the two parts.
std::optional<PushKey> PushKeyOf(const std::string& text) {
    const auto first = text.find('_');
    if (first == std::string::npos || first == 0) return std::nullopt;
    const auto second = text.find('_', first + 1);
    std::string key = text.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (key.empty()) return std::nullopt;
    return PushKey{text.substr(0, first), std::move(key)};
}

// A reply may leave out a section, since one that is not a bag is passed over. A malformed key
// costs only its own entry: it is warned about and the walk goes on.
template <class F>
void EachPush(const Value& pushes, F&& each) {
    const auto& bag = pushes.asBag();
    if (!bag) return;
    for (const auto& [text, value] : *bag) {
        const auto key = PushKeyOf(text);
        if (!key) {
            Debug::Warning("Pushed record under a key without a user id and a record key: " + text);
            continue;
        }
        each(*key, value);
    }
}

}  // namespace

// Returns the factory, not a name. It is empty after the assertion, so callers still have to test
// it.
RecordFactory DataManager::getRegisteredClassName(const std::string& id) const {
    RecordFactory objectClass = registeredDataClass(id);
    if (!objectClass) {
        Debug::Assert(false,
                      "DataManager.actionDataObjectsLoaded - Can't update class without a "
                      "registered class name " +
                          id + ", add this class to mRegisteredDataClasses!",
                      Debug::LEVEL_ERROR);
    }
    return objectClass;
}

// Applies new records first and deletions last, so a record that one reply both sends and deletes
// ends up deleted.
void DataManager::actionDataObjectsLoaded(const Value& reply) {
    if (!reply.isBag()) return;
    EachPush(reply["dataObjects"], [this](const PushKey& at, const Value& bag) {
        const RecordFactory objectClass = getRegisteredClassName(at.key);
        auto record = objectClass ? objectClass() : nullptr;
        if (record && record->setupFromData(Value(at.uid), at.key, Value::Null(), bag)) set(record);
    });
    EachPush(reply["dataFields"], [this](const PushKey& at, const Value& fields) {
        const RecordFactory objectClass = getRegisteredClassName(at.key);
        if (!objectClass || !fields.isBag()) return;
        // Tested once for the collection before any record is built, which gives one warning
        // instead of one per record.
        if (!getHash(Value(at.uid), at.key)) {
            Debug::Warning("Pushed records for a collection the store does not hold: " + at.uid +
                           "_" + at.key);
            return;
        }
        for (const auto& [fieldKey, bag] : *fields.asBag()) {
            auto record = objectClass();
            if (record && record->setupFromData(Value(at.uid), at.key, Value(fieldKey), bag))
                addObjectToHash(record);
        }
    });
    EachPush(reply["dataObjectsDeleted"],
             [this](const PushKey& at, const Value&) { deleteKey(Value(at.uid), at.key); });
    EachPush(reply["dataFieldsDeleted"], [this](const PushKey& at, const Value& fields) {
        if (const auto& bag = fields.asBag()) {
            // Only the member names say what to delete; their values are not read.
            for (const std::string& fieldKey : bag->keys())
                deleteField(Value(at.uid), at.key, fieldKey);
        }
    });
}

// ---- Interactions ----

void DataManager::addInteraction(const Value& toUid, const std::string& type,
                                 const Value& extraData) {
    const auto& session = SessionData::Get();
    const Value interaction = Value::BagOf({{"type", type},
                                            {"toUid", toUid},
                                            {"extraData", extraData},
                                            {"fromUid", session.myUserId()},
                                            {"fromName", session.firstName()}});
    // The interaction is queued for the server and applied here at once, without waiting for the
    // answer.
    ActionManager::Get().queueAddInteractionAction(toUid, interaction);
    applyInteraction(interaction);
}

// Only stores the answer under the user's id; processInteractions() applies it when the batch has
// succeeded. An answer that is not a bag is kept as an empty one.
void DataManager::loadInteractions(const Value& uid) {
    const std::string key = UidKey(uid);
    ActionManager::Get().queueGetHashObjectAction(
        uid, Value("interaction"), Callback::Keyed(this, [this, key](Value data) {
            mInteractionListLoaded.set(key, data.isBag() ? data : Value::NewBag());
        }));
}

void DataManager::applyInteraction(const Value& interaction) {
    if (interaction["type"] == Value(INTERACTION_TYPE_LINK)) {
        processLinkInteraction(interaction["extraData"]["linkType"], interaction);
    } else {
        processInteraction(interaction);
    }
}

// Runs after each successful batch, as start() adds it to the callbacks. The loaded-callbacks at
// its end are therefore called even when no interaction was loaded.
void DataManager::processInteractions() {
    const std::string mine = UidKey(SessionData::Get().myUserId());
    // Taken first: applying may queue what reads the map again.
    const Value loaded = std::exchange(mInteractionListLoaded, Value::NewBag());
    for (const auto& [uid, interactions] : *loaded.asBag()) {
        const auto& bag = interactions.asBag();
        if (!bag) continue;
        for (const auto& [id, interaction] : *bag) {
            // Interactions loaded for another user are applied each time they are loaded, and
            // nothing is written back or remembered for them.
            if (uid != mine) {
                applyInteraction(interaction);
                continue;
            }
            // The server may list an interaction again before the update below has reached it; the
            // id remembered until reset() keeps it from being applied twice.
            if (std::find(mCompletedInteractionList.begin(), mCompletedInteractionList.end(), id) !=
                mCompletedInteractionList.end())
                continue;
            applyInteraction(interaction);
            // Queued after the interaction is applied, so if applying throws, the server's entry
            // is left for a later load.
            ActionManager::Get().queueUpdateAction(Value("interaction"), Value(id), Value::Null());
            mCompletedInteractionList.push_back(id);
        }
    }
    mInteractionsLoadedCallbackList.call();
}

void DataManager::processLinkInteraction(const Value&, const Value&) {
    Debug::Assert(false, "processLinkInteraction called by DataManager without being overridde",
                  Debug::LEVEL_ERROR);
}

void DataManager::processInteraction(const Value&) {
    Debug::Assert(false, "processInteraction called by DataManager without being overridde",
                  Debug::LEVEL_ERROR);
}

// ---- Friends ----

std::shared_ptr<FriendDataObject> DataManager::getFriendDataObject(const Value& uid) const {
    if (!mFriendList || uid.isNone()) return nullptr;
    return std::dynamic_pointer_cast<FriendDataObject>(mFriendList->getField(UidKey(uid)));
}

// One entry is taken off for the player's own, which shares the list with the friends: 5 entries
// give 4. The lower bound keeps an empty list at 0 instead of -1.
std::int32_t DataManager::getFriendCount() const {
    if (!mFriendList) return 0;
    const auto entries = static_cast<std::int32_t>(mFriendList->objectList().size());
    return std::max(0, entries - 1);
}

void DataManager::loadFriends(RecordFactory friendClass, RecordFactory myFriendClass) {
    ActionManager::Get().queueGetFriendsInfoAction(
        Callback::Keyed(this, [this, friendClass, myFriendClass](Value data) {
            friendInfoLoaded(data, friendClass, myFriendClass);
        }));
}

// Turns keys such as "fnd123" into the plain user id "123", the form in which
// getFriendDataObject() looks friends up. Keys without the mark stay as they are, and where two
// keys become equal the later entry wins.
Value DataManager::preprocessFriendInfo(const Value& data) {
    const Value out = Value::NewBag();
    if (const auto& bag = data.asBag()) {
        for (const auto& [key, entry] : *bag) {
            std::string id = key;
            if (const auto at = id.find("fnd"); at != std::string::npos) id.erase(at, 3);
            out.set(id, entry);
        }
    }
    return out;
}

void DataManager::friendInfoLoaded(const Value& data, const RecordFactory& friendClass,
                                   const RecordFactory& myFriendClass) {
    auto list = std::make_shared<DataHash>();
    // The list lives outside mData, so the save pass neither compares nor sends it.
    list->setupFromData(Value(""), "", preprocessFriendInfo(data),
                        friendClass ? friendClass : DataObject::Factory<FriendDataObject>());
    const std::string mine = UidKey(SessionData::Get().myUserId());
    if (myFriendClass) {
        if (const auto own = list->getField(mine)) {
            // The player's own entry is rebuilt in its special class by copying the record already
            // set up, and takes the old one's place under the same key.
            auto replaced = myFriendClass();
            replaced->cloneFrom(*own);
            list->setField(mine, replaced);
        }
    }
    // Assigned only once it is complete and before the callbacks, so listeners read the new list.
    mFriendList = std::move(list);
    mFriendsLoadedCallbackList.call();
}

void DataManager::loadKongName() {
    ActionManager::Get().queueAssignKongNameAction(
        Callback::Keyed(this, [this](Value data) { kongNameLoaded(data); }));
}

void DataManager::kongNameLoaded(const Value& data) {
    // A failed request is passed over in silence: the listeners are not called.
    if (Lang::ToBoolean(data["success"])) mKongNameLoadedCallbackList.callWithContext(data["name"]);
}

void DataManager::loadLazyItems() {
    if (Config::IsLocal) return;
    loadFriends();
    if (SessionData::Get().platform() == "kg") loadKongName();
}

// ---- Pending buys ----

void DataManager::loadPendingBuys(const Callback& callback) {
    ActionManager::Get().queueGetPendingBuyListAction(Callback::Keyed(
        this, [this, callback](Value data) { pendingBuyListLoaded(data, callback); }));
}

void DataManager::clearPendingBuys(const Callback& callback) {
    const Value ids = Value::NewList();
    for (const std::string& id : mPendingBuysToClear) ids.push(Value(id));
    // Emptied as soon as the ids are handed over, so the next save does not ask to clear them
    // again. The ids stay in mCreditedPendingBuys, which is what prevents a second credit.
    mPendingBuysToClear.clear();
    // The answer is treated as a fresh list: buys in it that are not yet credited are processed at
    // once.
    ActionManager::Get().queueClearPendingBuyListAction(
        Callback::Keyed(this,
                        [this, callback](Value data) { pendingBuyListLoaded(data, callback); }),
        ids);
}

void DataManager::queueCreditedClear() {
    // Without this test each save would carry an empty clear request.
    if (mPendingBuysToClear.empty()) return;
    clearPendingBuys();
}

void DataManager::loadMediaBrixUrls() {
    const Value adIds = Value::NewList();
    // Without a StaticDataManager the request still goes out, with an empty list of ids.
    const std::vector<pugi::xml_node> rows = Singleton::Exists<StaticDataManager>()
                                                 ? StaticDataManager::Get().getMediaBrix()
                                                 : std::vector<pugi::xml_node>();
    for (const pugi::xml_node& row : rows) {
        const std::string_view type = row.attribute("type").value();
        if (type == "reward" || type == "view") adIds.push(Value(row.attribute("id").value()));
    }
    ActionManager::Get().queueAction("GetMediaBrixUrls", Value::BagOf({{"adIds", adIds}}),
                                     Callback::Keyed(this, [this](Value data) {
                                         auto list = std::make_shared<DataHash>();
                                         list->setupFromData(Value(""), "", data,
                                                             DataObject::Factory<DataObject>());
                                         // Stored before the hook is called, so the hook can
                                         // already read the new entries.
                                         mMediaBrixUrls = std::move(list);
                                         FunctionUtil::NullSafeFunctionCall(mAdUrlsLoadedHook);
                                     }));
}

// Gives the record's whole data value, not a text taken out of it, and Null while the list is not
// loaded or lacks the id.
Value DataManager::getMediaBrixUrlString(const std::string& adId) const {
    if (!mMediaBrixUrls) return Value::Null();
    const auto record = mMediaBrixUrls->getField(adId);
    return record ? record->data() : Value::Null();
}

// The new list replaces the old one, and the callback runs after crediting, so it sees the
// balances with the buys applied.
void DataManager::pendingBuyListLoaded(const Value& data, const Callback& callback) {
    auto list = std::make_shared<DataHash>();
    list->setupFromData(Value(""), "", data, pendingBuyDataObjectClass());
    mPendingBuyList = std::move(list);
    processPendingBuyList();
    FunctionUtil::NullSafeFunctionCall(callback);
}

void DataManager::processPendingBuyList() {
    if (!mPendingBuyList) return;
    // Taken first: crediting may reach the store again.
    std::vector<std::pair<std::string, std::shared_ptr<PendingBuyDataObject>>> records;
    for (const auto& [id, value] : *mPendingBuyList->objectList().asBag()) {
        // Entries of another class are skipped: they are neither credited nor cleared.
        auto pendingBuy = std::dynamic_pointer_cast<PendingBuyDataObject>(value.asInstance());
        if (pendingBuy) records.emplace_back(id, std::move(pendingBuy));
    }
    for (const auto& [id, pendingBuy] : records) {
        const auto credited = [this](const std::string& key) {
            return std::find(mCreditedPendingBuys.begin(), mCreditedPendingBuys.end(), key) !=
                   mCreditedPendingBuys.end();
        };
        // A pending buy is credited once per run, also when the server still lists it.
        if (credited(id)) continue;
        // A buy that credits nothing enters neither list, so it is tried again whenever the server
        // lists it.
        if (!pendingBuy->process()) {
            Debug::Warning("Pending buy " + id + " of \"" + pendingBuy->action() +
                           "\" credits nothing; it stays on the server");
            continue;
        }
        // The two lists serve different spans: the first guards against a second credit until
        // reset(), the second holds the id just until the next clear request, which sendSave()
        // queues.
        mCreditedPendingBuys.push_back(id);
        mPendingBuysToClear.push_back(id);
    }
}

// ---- Analytics ----

void DataManager::trackSwrveEvent(const std::string& name, const Value& data, const Value& subtype1,
                                  const Value& subtype2, const Value& subtype3) {
    Swrve::Get().trackEvent(name, data, subtype1, subtype2, subtype3);
}

void DataManager::trackSwrvePurchase(const std::string& item, double cost,
                                     const std::string& currency, const Value& payloadObj) {
    Swrve::Get().trackPurchase(item, cost, currency, payloadObj);
}

void DataManager::trackSwrveCurrencyGiven(double amount, const std::string& currency,
                                          const Value& payloadObj) {
    Swrve::Get().trackCurrencyGiven(amount, currency, payloadObj);
}

void DataManager::trackKontagentEvent(const std::string& name, double value, const Value& subtype1,
                                      const Value& subtype2, const Value& subtype3) {
    // The player's level is added here, so a game has to override myLevel() for it to be more than
    // 0.
    trackKontagentEventJS(name, value, myLevel(), subtype1, subtype2, subtype3);
}

// Does nothing here, so an event handed on by trackKontagentEvent() ends at this point.
void DataManager::trackKontagentEventJS(const std::string&, double, std::int32_t, const Value&,
                                        const Value&, const Value&) {}

void DataManager::trackKontagentFacebookEvent(const std::string&, const Value&, const Value&,
                                              const Callback&) {}

}  // namespace tulvane
