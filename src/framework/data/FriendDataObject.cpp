/*
 * Reads a friend's details from the saved bag and supplies a fallback where one is missing. Texts
 * and picture addresses are worked out on each call, while level() also stores its default in the
 * bag.
 */
#include "framework/data/FriendDataObject.h"

#include <algorithm>

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/data/DataManager.h"

namespace tulvane {

std::shared_ptr<DataContainer> FriendDataObject::newInstance() const {
    return std::make_shared<FriendDataObject>();
}

std::string FriendDataObject::GetNameFromId(const Value& friendId) {
    const auto entry = DataManager::Get().getFriendDataObject(friendId);
    return entry ? entry->name() : std::string();
}

std::string FriendDataObject::id() const {
    const Value& id = getValue("id");
    return id.isNone() ? std::string() : Lang::ToText(id);
}

std::string FriendDataObject::name() const {
    const Value& name = getValue("name");
    const std::string text = name.isNone() ? std::string() : Lang::ToText(name);
    return text.empty() ? "Someone" : text;
}

std::int32_t FriendDataObject::level() {
    // The floor applies only to the result: a stored 0 returns 1 but stays 0 in the bag.
    return std::max(1, getOrCreate("level", 1));
}

bool FriendDataObject::isMe() const {
    return id() == Lang::ToText(SessionData::Get().myUserId());
}

std::string FriendDataObject::PictureUrl(const std::string& id, const std::string& format) {
    return sPictureUrl ? sPictureUrl(id.empty() ? "me" : id, format) : std::string();
}

std::string FriendDataObject::getImageUrlByType(const std::string& type) const {
    if (Config::IsLocal) return std::string();
    const std::string format = type.empty() ? "normal" : type;
    // On this platform the picture follows the id, even when the bag has an image. Elsewhere a
    // stored image wins, and type then has no effect.
    if (SessionData::Get().platform() == "fb") return PictureUrl(id(), format);
    const Value& image = getValue("image");
    if (!image.isNone()) return Lang::ToText(image);
    return PictureUrl("1", "normal");
}

}  // namespace tulvane
