#pragma once

#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The social network's profile pictures, and the profile data and likes that only a
// hosting web page can ask for (nothing without one).
class FacebookUtil {
public:
    static inline const std::string PIC_SMALL = "small";
    static inline const std::string PIC_NORMAL = "normal";
    static inline const std::string PIC_LARGE = "large";
    static inline const std::string PIC_SQUARE = "square";

    // The graph address that pictures are asked from: the launch parameter
    // "fb_graph_path" when the deployment sets one, else this.
    static inline const std::string DEFAULT_GRAPH_URL = "https://graph.facebook.com";

    // The graph address, "/", the id ("me" when empty), "/picture?type=" and the format.
    static std::string GetUserPicUrl(const std::string& fbUserId = "",
                                     const std::string& format = PIC_NORMAL);
    static void GetUserInfo(const Callback& callback, const std::string& fbUserId = "",
                            const std::vector<std::string>& fields = {});
    static void RegisterLikeUpdate(const Callback& callback);
    static void GetLikesApp(const std::string& pageId, const Callback& callback = nullptr,
                            const std::string& fbUserId = "");

private:
    static std::string GraphUrl();
    static std::string OrMe(const std::string& id) { return id.empty() ? "me" : id; }
};

}  // namespace tulvane
