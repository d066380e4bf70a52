#include "gameserver/SocialActions.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ErrorAnswer.h"
#include "gameserver/ServerStore.h"

namespace tulvane::gameserver {

namespace {

// Collections of the server's own, which no client action names.
const std::string kFriends = "#friends";
const std::string kGiftsSent = "#giftsSent";
const std::string kPendingBuys = "#pendingBuys";
const std::string kInteractions = "interaction";

Value Refused(const std::string& text) {
    return ErrorAnswer::Of(200, text);
}

Value DataEntry(Value data) {
    return Value::BagOf({{"data", std::move(data)}});
}

std::string UidOf(const Value& uid) {
    if (uid.isNumber() && std::isfinite(uid.asNumber())) return Lang::NumberToText(uid.asNumber());
    return uid.isText() ? uid.asText() : std::string();
}

Value FriendEntry(ServerStore& store, const std::string& userId) {
    const Value record = store.record(userId, "user");
    const Value entry = Value::BagOf({{"id", userId}});
    if (record.isBag()) {
        entry.set("level", record["level"].isNumber() ? record["level"] : Value(1));
        entry.set("xp", record["xp"].isNumber() ? record["xp"] : Value(0));
    }
    return entry;
}

}  // namespace

void SocialActions::AddTo(ActionBatch& batch) {
    batch.addHandler("AddInteraction", &SocialActions::AddInteraction);
    batch.addHandler("GetFriendsInfo", &SocialActions::GetFriendsInfo);
    batch.addHandler("GetPendingBuyList", &SocialActions::GetPendingBuyList);
    batch.addHandler("ClearPendingBuyList", &SocialActions::ClearPendingBuyList);
    // No social network stands behind this server: a notification is taken and dropped.
    batch.addHandler("PostOpenGraph",
                     [](const CallContext&, const Value&) { return Value::NewBag(); });
}

Value SocialActions::AddInteraction(const CallContext& call, const Value& action) {
    const std::string toUid = UidOf(action["toUid"]);
    const Value& value = action["value"];
    if (toUid.empty() || !value.isBag()) return Refused("malformed action");
    if (value["type"] != Value("gift")) return Refused("only gifts are sent between players");
    if (call.store.field(call.userId, kFriends, toUid).isUnset())
        return Refused("gifts go to friends only");
    const Value last = call.store.field(call.userId, kGiftsSent, toUid);
    if (last.isBag() && call.now - Lang::ToNumber(last["time"]) <= kGiftInterval)
        return Refused("a gift to this friend was sent too recently");

    const Value& extra = value["extraData"];
    const Value interaction = Value::BagOf({
        {"type", "gift"},
        {"toUid", toUid},
        {"fromUid", call.userId},
        {"fromName", ""},
        {"extraData",
         Value::BagOf({{"type", "rewardPoints"},
                       {"timeStamp", Lang::ToInt32(Lang::ToNumber(
                                         extra.isBag() ? extra["timeStamp"] : Value(call.now)))}})},
    });
    const std::string id = std::to_string(call.store.nextSequence(kInteractions));
    call.store.putField(toUid, kInteractions, id, interaction, call.now);
    call.store.putField(call.userId, kGiftsSent, toUid,
                        Value::BagOf({{"time", static_cast<double>(call.now)}}), call.now);
    return Value::NewBag();
}

Value SocialActions::GetFriendsInfo(const CallContext& call, const Value&) {
    const Value data = Value::NewBag();
    data.set("fnd" + call.userId, FriendEntry(call.store, call.userId));
    const Value friends = call.store.fields(call.userId, kFriends);
    for (const std::string& id : friends.asBag()->keys())
        data.set("fnd" + id, FriendEntry(call.store, id));
    return DataEntry(data);
}

Value SocialActions::GetPendingBuyList(const CallContext& call, const Value&) {
    return DataEntry(call.store.fields(call.userId, kPendingBuys));
}

Value SocialActions::ClearPendingBuyList(const CallContext& call, const Value& action) {
    const Value& ids = action["ids"];
    if (const auto& list = ids.asList()) {
        for (const Value& id : *list) {
            if (id.isText() || id.isNumber())
                call.store.deleteField(call.userId, kPendingBuys, Lang::ToText(id));
        }
    }
    return DataEntry(call.store.fields(call.userId, kPendingBuys));
}

void SocialActions::AddFriends(ServerStore& store, const std::string& a, const std::string& b,
                               std::int64_t now) {
    store.putField(a, kFriends, b, Value::NewBag(), now);
    store.putField(b, kFriends, a, Value::NewBag(), now);
}

std::string SocialActions::AddPendingBuy(ServerStore& store, const std::string& userId,
                                         const Value& pendingBuy, std::int64_t now) {
    const std::string id = std::to_string(store.nextSequence(kPendingBuys));
    const Value stored = pendingBuy.isBag() ? pendingBuy : Value::NewBag();
    stored.set("uid", userId);
    store.putField(userId, kPendingBuys, id, stored, now);
    return id;
}

}  // namespace tulvane::gameserver
