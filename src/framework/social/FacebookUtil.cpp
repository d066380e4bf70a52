/*
 * Builds picture addresses and asks the hosting page for profile data and likes. A picture address
 * is plain text and needs no page. The other requests return at once without a page; with one they
 * first register a callback under a fixed name, then pass that name to the page function, which
 * answers through it.
 */
#include "framework/social/FacebookUtil.h"

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/social/SocialManager.h"
#include "platform/runtime/PageBridge.h"

namespace tulvane {

std::string FacebookUtil::GraphUrl() {
    // The check for existing session data lets an address be built before there is a session; an
    // empty parameter falls back to the default as well.
    const std::string set =
        Singleton::Exists<SessionData>() ? SessionData::Get().text("fb_graph_path") : "";
    return set.empty() ? DEFAULT_GRAPH_URL : set;
}

// With both arguments empty the address ends in "/me/picture?type=normal". An id of "12/34"
// becomes "12%2F34" and stays one path segment.
std::string FacebookUtil::GetUserPicUrl(const std::string& fbUserId, const std::string& format) {
    // The id comes with the friends' records from the server: it may not reach past its
    // own part of the address.
    return GraphUrl() + "/" + SocialManager::EncodeUriComponent(OrMe(fbUserId)) + "/picture?type=" +
           SocialManager::EncodeUriComponent(format.empty() ? PIC_NORMAL : format);
}

void FacebookUtil::GetUserInfo(const Callback& callback, const std::string& fbUserId,
                               const std::vector<std::string>& fields) {
    if (!platform::PageBridge::Available()) return;
    static const std::vector<std::string> kDefaultFields = {"first_name", "last_name",     "name",
                                                            "email",      "birthday",      "locale",
                                                            "gender",     "third_party_id"};
    std::string joined;
    // The separator is added only once something has been joined, so "name" and "email" give
    // "name,email" with no comma at either end.
    for (const auto& field : fields.empty() ? kDefaultFields : fields)
        joined += (joined.empty() ? "" : ",") + field;
    // Registered before the call, so that the name is known by the time the page answers. An empty
    // callback is not registered, though the call is still made.
    SocialManager::addExternalCallback("userInfoCallback", callback);
    SocialManager::doDirectCall("vell.getUserInfo",
                                {Value(OrMe(fbUserId)), Value(joined), Value("userInfoCallback")});
}

void FacebookUtil::RegisterLikeUpdate(const Callback& callback) {
    if (!platform::PageBridge::Available()) return;
    SocialManager::addExternalCallback("likeCallback", callback);
    SocialManager::doDirectCall("vell.registerLikeCallback", {Value("likeCallback")});
}

void FacebookUtil::GetLikesApp(const std::string& pageId, const Callback& callback,
                               const std::string& fbUserId) {
    if (!platform::PageBridge::Available()) return;
    SocialManager::addExternalCallback("getLikesAppCallback", [callback](const Value& answer) {
        const Value data = answer["data"];
        // The page may answer with a list or with an object that carries a `length`. An empty list
        // gives 0 and so false; a `length` of 2 gives true. A NaN would also compare as false.
        const double length =
            data.isList() ? static_cast<double>(data.size()) : Lang::ToNumber(data["length"]);
        FunctionUtil::CallWithOptionalArgs(callback, Value(length > 0));
    });
    SocialManager::doDirectCall(
        "vell.getLikesApp", {Value(OrMe(fbUserId)), Value(pageId), Value("getLikesAppCallback")});
}

}  // namespace tulvane
