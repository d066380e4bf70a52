#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/data/DataObject.h"

namespace tulvane {

class DataHash;
class FriendDataObject;

// Reward points sent between friends: one record per friend and direction
// ("outgoing_" + recipient, "incoming_" + sender), reused for every later gift, and
// shares received through links under the collection's next decimal id. The gift as
// it travels between players is its `interactionData` {type, timeStamp}.
class GiftDataObject : public DataObject {
public:
    static inline const std::string KEY = "gifts";
    static inline const std::string TYPE_REWARD_POINTS = "rewardPoints";
    static inline const std::string TYPE_SHARE = "share";
    static inline const std::string REQUEST_GIFT_REWARD_POINTS = "giftRewardPoints";
    // Seconds between two gifts to the same friend.
    static constexpr std::int32_t GIFT_TIMER = 77760;
    static constexpr std::int32_t GIFT_AMOUNT = 25;

    std::shared_ptr<DataContainer> newInstance() const override;

    static std::shared_ptr<GiftDataObject> GetOutgoing(const Value& otherId);
    // The gifts in the player's inbox.
    static std::vector<std::shared_ptr<GiftDataObject>> GetIncomingList();
    static std::int32_t CountIncoming();
    static bool CanSendOutgoing(const Value& otherId);
    static std::shared_ptr<GiftDataObject> CreateOrUpdateOutgoing(const Value& targetId,
                                                                  const std::string& type);
    // A gift older than the one held changes nothing, nor does the same one again once
    // collected; a later one reopens it.
    static std::shared_ptr<GiftDataObject> CreateOrUpdateIncoming(const Value& fromId,
                                                                  const Value& interactionData);
    static std::shared_ptr<GiftDataObject> CreateIncomingShare(const Value& fromId,
                                                               const std::string& shareType);

    std::string fromId() const { return text("fromId"); }
    void setFromId(const std::string& id) { setValue("fromId", id); }
    std::string toId() const { return text("toId"); }
    void setToId(const std::string& id) { setValue("toId", id); }
    bool received() const { return Lang::ToBoolean(getValue("received")); }
    void setReceived(bool on) { setValue("received", on); }
    std::string shareType() const { return text("shareType"); }
    void setShareType(const std::string& type) { setValue("shareType", type); }
    std::string type();
    void setType(const std::string& type);
    std::int32_t timestamp();
    void setTimestamp(std::int32_t seconds);

    std::shared_ptr<FriendDataObject> friendData() const;
    bool isIncoming() const;
    bool inInbox() const;
    std::int32_t amount();
    std::string giftText();
    std::string extraShareText();
    std::string iconFrame();

    // Adds the gift's reward points to the player, once: a gift that is not the
    // player's or was already collected is reported and credits nothing.
    void collect();

private:
    static std::shared_ptr<DataHash> Collection();
    static std::shared_ptr<GiftDataObject> Find(const std::string& fieldKey);
    static std::shared_ptr<GiftDataObject> AddNew(const std::string& fieldKey);
    std::string text(const std::string& field) const;
    Value interactionData();
    void notifyFriend() const;
    void invalidType(const std::string& type) const;
};

}  // namespace tulvane
