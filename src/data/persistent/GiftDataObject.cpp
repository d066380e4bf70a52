/*
 * Keeps the gifts exchanged with friends in one hash of the session player and pays out the
 * received ones. Sending renews an outgoing record and hands its interactionData to
 * GameDataManager for the friend; CreateOrUpdateIncoming stores such data on the receiving side.
 * The time stamp inside it serves both directions: it sets the wait before the next gift and tells
 * a new gift from a repeat. The received flag decides whether an incoming gift is still in the
 * inbox, and collect() sets it after crediting.
 */
#include "data/persistent/GiftDataObject.h"

#include "data/manager/GameDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "framework/analytics/AnalyticsTracker.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/data/DataHash.h"
#include "framework/data/FriendDataObject.h"
#include "framework/social/SocialManager.h"

namespace tulvane {

namespace {

const std::string kOutgoing = "outgoing_";
const std::string kIncoming = "incoming_";
constexpr double kNotificationChance = 0.2;

std::string MyId() {
    return Lang::ToText(SessionData::Get().myUserId());
}

std::int32_t SessionNow() {
    return static_cast<std::int32_t>(SessionData::Get().currentTimeStamp());
}

}  // namespace

std::shared_ptr<DataContainer> GiftDataObject::newInstance() const {
    return std::make_shared<GiftDataObject>();
}

std::shared_ptr<DataHash> GiftDataObject::Collection() {
    return GameDataManager::Get().getHash(SessionData::Get().myUserId(), KEY);
}

// Callers have to expect null: the collection may be missing, or the cast finds no gift under the
// key.
std::shared_ptr<GiftDataObject> GiftDataObject::Find(const std::string& fieldKey) {
    const auto hash = Collection();
    return hash ? std::dynamic_pointer_cast<GiftDataObject>(hash->getField(fieldKey)) : nullptr;
}

std::shared_ptr<GiftDataObject> GiftDataObject::AddNew(const std::string& fieldKey) {
    auto gift = std::make_shared<GiftDataObject>();
    // The record gets its owner, collection key and field key before it is handed to the hash. The
    // from and to ids are left to the caller.
    gift->setupNew(SessionData::Get().myUserId(), KEY, Value(fieldKey));
    GameDataManager::Get().addObjectToHash(gift);
    return gift;
}

std::shared_ptr<GiftDataObject> GiftDataObject::GetOutgoing(const Value& otherId) {
    return Find(kOutgoing + Lang::ToText(otherId));
}

std::vector<std::shared_ptr<GiftDataObject>> GiftDataObject::GetIncomingList() {
    std::vector<std::shared_ptr<GiftDataObject>> inbox;
    const auto hash = Collection();
    if (!hash) return inbox;
    for (const auto& [fieldKey, value] : *hash->objectList().asBag()) {
        auto gift = std::dynamic_pointer_cast<GiftDataObject>(value.asInstance());
        // The hash holds both directions, so outgoing and collected records are filtered out here,
        // along with entries that are not gifts.
        if (gift && gift->inInbox()) inbox.push_back(std::move(gift));
    }
    return inbox;
}

std::int32_t GiftDataObject::CountIncoming() {
    return static_cast<std::int32_t>(GetIncomingList().size());
}

bool GiftDataObject::CanSendOutgoing(const Value& otherId) {
    if (Lang::ToText(otherId) == MyId()) return false;
    const auto last = GetOutgoing(otherId);
    if (!last) return true;
    // The sum is made in 64 bits so that a large time stamp cannot overflow. The comparison is
    // strict: after a gift at 100000 the next one may go at 177761, not yet at 177760.
    return static_cast<std::int64_t>(last->timestamp()) + GIFT_TIMER < SessionNow();
}

// Does not ask CanSendOutgoing itself, so a caller that wants the wait kept has to ask first. An
// existing record keeps its ids and gets a new type and time, which starts the wait again.
std::shared_ptr<GiftDataObject> GiftDataObject::CreateOrUpdateOutgoing(const Value& targetId,
                                                                       const std::string& type) {
    const std::string target = Lang::ToText(targetId);
    auto gift = GetOutgoing(targetId);
    if (!gift) {
        gift = AddNew(kOutgoing + target);
        gift->setFromId(MyId());
        gift->setToId(target);
    }
    gift->setType(type);
    gift->setReceived(false);
    gift->setTimestamp(SessionNow());
    gift->notifyFriend();
    // Type and time have to be set by now, because this data is what goes to the friend, and a
    // receiving record is compared by its timeStamp.
    GameDataManager::Get().addInteraction(
        Value(gift->toId()), GameDataManager::INTERACTION_TYPE_GIFT, gift->interactionData());
    // The notification is an extra with a chance of 0.2; the interaction above is added either
    // way.
    if (GameMath::RandBool(kNotificationChance))
        SocialManager::Get().sendNotification(Value(gift->toId()), REQUEST_GIFT_REWARD_POINTS);
    return gift;
}

std::shared_ptr<GiftDataObject> GiftDataObject::CreateOrUpdateIncoming(
    const Value& fromId, const Value& interactionData) {
    const std::string from = Lang::ToText(fromId);
    auto gift = Find(kIncoming + from);
    if (!gift) {
        gift = AddNew(kIncoming + from);
        gift->setFromId(from);
        gift->setToId(MyId());
    } else {
        // A gift the player collected reopens only for a later one: the same gift
        // delivered again must not pay out twice.
        const double stamp = Lang::ToNumber(interactionData["timeStamp"]);
        const double held = gift->timestamp();
        // With a collected gift held at 1000, a stamp of 1000 changes nothing and 1001 reopens it;
        // 999 is ignored even if the held one is uncollected. The negated comparison also keeps a
        // collected gift closed when the stamp is NaN.
        if (stamp < held || (gift->received() && !(stamp > held))) return gift;
    }
    gift->setReceived(false);
    // Data that is not a bag is stored as an empty one, which leaves the gift without a type and
    // without a time.
    gift->setValue("interactionData", interactionData.isBag() ? interactionData : Value::NewBag());
    gift->notifyFriend();
    return gift;
}

std::shared_ptr<GiftDataObject> GiftDataObject::CreateIncomingShare(const Value& fromId,
                                                                    const std::string& shareType) {
    const auto hash = Collection();
    // A plain id without prefix keeps the share apart from the sender's "incoming_" record, so
    // neither replaces the other. Without a collection the id is "1".
    auto gift = AddNew(hash ? hash->nextObjectId() : std::string("1"));
    gift->setFromId(Lang::ToText(fromId));
    gift->setToId(MyId());
    gift->setType(TYPE_SHARE);
    gift->setShareType(shareType);
    return gift;
}

std::string GiftDataObject::text(const std::string& field) const {
    const Value& value = getValue(field);
    return value.isNone() ? std::string() : Lang::ToText(value);
}

Value GiftDataObject::interactionData() {
    // Creates the bag when it is missing, which is why type(), timestamp() and amount() are not
    // const. setType and setTimestamp write through the returned Value, so it has to refer to the
    // record's own bag and not to a copy.
    return getOrCreateObject("interactionData");
}

std::string GiftDataObject::type() {
    const Value type = interactionData()["type"];
    return type.isNone() ? std::string() : Lang::ToText(type);
}

void GiftDataObject::setType(const std::string& type) {
    interactionData().set("type", type);
}

std::int32_t GiftDataObject::timestamp() {
    return Lang::ToInt32(Lang::ToNumber(interactionData()["timeStamp"]));
}

void GiftDataObject::setTimestamp(std::int32_t seconds) {
    interactionData().set("timeStamp", seconds);
}

std::shared_ptr<FriendDataObject> GiftDataObject::friendData() const {
    // Looks up the other side of the gift: the sender of an incoming one, the recipient of an
    // outgoing one.
    return GameDataManager::Get().getFriendDataObject(Value(isIncoming() ? fromId() : toId()));
}

bool GiftDataObject::isIncoming() const {
    // Only the recipient decides the direction, so a new record needs its ids before friendData,
    // notifyFriend or collect can work on it.
    return toId() == MyId();
}

bool GiftDataObject::inInbox() const {
    // A gift whose sender has no friend entry stays stored but hidden. As this is worked out on
    // each call, it shows up once the entry exists.
    return isIncoming() && friendData() != nullptr && !received();
}

void GiftDataObject::notifyFriend() const {
    // The gift changes what the friend's entry shows, so the entry is told as well; a friend
    // without an entry is skipped.
    if (const auto entry = friendData()) entry->onChange();
}

void GiftDataObject::invalidType(const std::string& type) const {
    Debug::Error("invalid gift type " + type + " in GiftDataObject");
}

std::int32_t GiftDataObject::amount() {
    const std::string kind = type();
    // Other types are reported and count as 0.
    if (kind == TYPE_REWARD_POINTS) return GIFT_AMOUNT;
    invalidType(kind);
    return 0;
}

std::string GiftDataObject::giftText() {
    const std::string kind = type();
    if (kind == TYPE_REWARD_POINTS)
        return "Sent you " + std::to_string(amount()) + " reward points";
    if (kind == TYPE_SHARE) {
        return "Shared " + std::to_string(amount()) + " reward points with you for " +
               extraShareText();
    }
    invalidType(kind);
    return std::string();
}

std::string GiftDataObject::extraShareText() {
    Debug::Assert(type() == TYPE_SHARE, "extraShareText called for non share gift");
    // The game defines no share kinds.
    Debug::Error("invalid share type " + shareType() + " in GiftDataObject");
    return std::string();
}

std::string GiftDataObject::iconFrame() {
    const std::string kind = type();
    if (kind == TYPE_REWARD_POINTS) return TYPE_REWARD_POINTS;
    if (kind == TYPE_SHARE) return shareType();
    invalidType(kind);
    return std::string();
}

void GiftDataObject::collect() {
    if (!isIncoming()) {
        Debug::Error("trying to collect a not incoming gift");
        return;
    }
    if (received()) {
        Debug::Error("trying to collect a gift that has already been received");
        return;
    }
    const auto me = UserDataObject::Me();
    // Returns before the gift is marked, so it can still be collected once the player's record is
    // there.
    if (!me) return;
    me->addCash(amount(), true, "gift");
    // Takes the gift out of the inbox and makes a second collect() stop at the test above.
    setReceived(true);
    onChange();
    AnalyticsTracker::Get().sendCustomEvent("GiftCollected");
}

}  // namespace tulvane
