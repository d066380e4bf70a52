#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/data/DataObject.h"

namespace tulvane {

// One entry of the friend list that the server answers: `id` (user id), `name`,
// `level`, `xp` and `image` (a picture address). Entries are never saved.
class FriendDataObject : public DataObject {
public:
    // The social network's picture address of a user id ("me" for an empty one) in a
    // format ("small", "normal", "large" or "square"); given by the social-network
    // helper, which this build does not have: without it there is no address.
    using PictureUrlSource =
        std::function<std::string(const std::string& id, const std::string& format)>;

    std::shared_ptr<DataContainer> newInstance() const override;

    // The entry's name; "" when the store holds no list or no entry for the id.
    static std::string GetNameFromId(const Value& friendId);
    static void SetPictureUrlSource(PictureUrlSource source) { sPictureUrl = std::move(source); }

    std::string id() const;
    // "Someone" when the entry has none.
    std::string name() const;
    // At least 1; stored as 1 first when absent or not a number.
    std::int32_t level();
    std::int32_t xp() const { return Lang::ToInt32(Lang::ToNumber(getValue("xp"))); }
    void setXp(std::int32_t xp) { setValue("xp", xp); }
    bool isMe() const;
    std::string imageUrlSquare() const { return getImageUrlByType("square"); }
    std::string imageUrl() const { return getImageUrlByType(std::string()); }
    // "" in local mode; the social network's picture on its own platform; else the
    // entry's `image`, or the default picture.
    std::string getImageUrlByType(const std::string& type) const;

private:
    static std::string PictureUrl(const std::string& id, const std::string& format);

    static inline PictureUrlSource sPictureUrl;
};

}  // namespace tulvane
