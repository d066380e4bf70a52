#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The launch parameters (embedded document merged with the server's session object),
// the session clock (server seconds carried forward by the run timer), asset urls and
// the session block sent with every server call.
class SessionData : public Singleton {
    TULVANE_SINGLETON(SessionData, Singleton)

public:
    static inline const std::string PLATFORM_FACEBOOK = "fb";
    static inline const std::string PLATFORM_KONGREGATE = "kg";
    static inline const std::string PLATFORM_MOBILE = "mb";
    static inline const std::string PLATFORM_FACEBOOK_PORTAL = "fbp";
    static inline const std::string PLATFORM_GOOGLE = "gg";
    static inline const std::string PLATFORM_STEAM_PORTAL = "st";
    static inline const std::string PLATFORM_STEAM_DESKTOP = "std";
    static inline const std::string PLATFORM_YAHOO = "yh";
    static inline const std::string PLATFORM_ASSET_TOKEN = "%platform%";
    static inline const std::string ASSET_TOKEN_ANDROID = "and";
    static inline const std::string ASSET_TOKEN_IOS = "ios";
    static inline const std::string ASSET_TOKEN_BROWSER = "d3d";
    static inline const std::string ASSET_TOKEN_MOBILE_SIMULATOR = "d3dsim";

    explicit SessionData(Token token);
    static SessionData& Get() { return Singleton::GetIfExists<SessionData>(); }

    static bool IsFacebook();
    static bool IsKongregate();
    static bool IsYahoo();
    static bool IsMobile();

    // Merges a map of launch parameters over the held ones; anything but a bag adds
    // nothing. See the clock and developer-mode rules in the source.
    void init(const Value& launchParams, const Value& loaderInfo = Value());
    void reset();

    // The raw value of a key (unset when absent) and a plain write.
    Value param(std::string_view key) const;
    void setParam(const std::string& key, Value value);
    // A text key's value; "" when absent or none.
    std::string text(std::string_view key) const;
    // A flag key: on when its value loosely equals the text "1".
    bool flag(std::string_view key) const;

    Value myUserId() const { return noneAsNull(param("userId")); }
    void setMyUserId(const Value& userId);
    std::string platform() const { return cached().platform; }
    void setPlatform(const std::string& code);
    void setFbAccessToken(const std::string& token) { setParam("fbAccessToken", token); }
    void setAppVersion(const std::string& version) { setParam("appVersion", version); }
    void setDeviceId(const std::string& id) { setParam("deviceId", id); }
    void setAppName(const std::string& name) { setParam("appName", name); }
    void setGafSessionCode(const std::string& code) { setParam("gafSessionCode", code); }
    void setIsPaidUser(bool paid) { setParam("is_paid_user", paid); }

    virtual void setLazyInfo(const Value& info) { mLazyInfo = info; }
    const Value& lazyInfo() const { return mLazyInfo; }
    bool hasLazyInfo() const { return !mLazyInfo.isNone(); }
    std::string firstName() const;
    std::string fullName() const;
    std::string lastName() const;
    // Where firstName finds the player's own name in the friend list; none by default.
    static inline std::function<std::string(const Value& userId)> FriendNameLookup;

    std::string deviceId() const { return text("deviceId"); }
    std::string appId() const { return text("fbAppId"); }
    std::string appName() const { return text("appName"); }
    std::string appVersion() const { return text("appVersion"); }
    std::string appPage() const { return text("fbAppPage"); }
    std::string iOSAppPage() const { return text("iOSAppPage"); }
    std::string androidAppPage() const { return text("androidAppPage"); }
    std::string iOSAppReviewsPage() const { return text("iOSAppPage"); }
    std::string appDownloadPage() const;
    std::string appReviewsPage() const { return appDownloadPage(); }
    std::string packageAssetPath() const { return text("package_asset_path"); }
    std::string localAssetPath() const { return text("local_asset_path"); }
    std::string basePath() const { return text("base_path"); }
    std::string echoImagePath() const { return text("echo_image_path"); }
    std::string commPath() const { return text("comm_path"); }
    std::string linkPath() const { return text("link_path"); }
    std::string globalVersion() const { return text("global_version"); }
    std::string swrveApiKey() const { return text("swrveApiKey"); }
    std::string swrveGameId() const { return text("swrveGameId"); }
    std::string gafGameKey() const { return text("gafGameKey"); }
    std::string gafSecretKey() const { return text("gafSecretKey"); }
    std::string gafSessionCode() const { return text("gafSessionCode"); }
    std::string kongregateApiPath() const { return text("kongregate_api_path"); }
    std::string currencyUrl() const { return text("currency_url"); }
    std::string offersCallbackPath() const { return text("offers_callback_path"); }
    std::string thirdPartyId() const { return text("third_party_id"); }
    std::string trialPayVendorId() const { return text("trialpay_vendor_id"); }
    std::string multiplayerHandshakeHash() const { return text("net_handshake_hash"); }
    std::string multiplayerServerPath() const { return text("multiplayer_server_path"); }
    std::int32_t multiplayerServerPort() const;
    std::string testFlightToken() const { return text("tfAppToken"); }
    std::string launchLinkData() const { return text("launch_link_data"); }
    std::string launchLinkHash() const { return text("launch_link_hash"); }
    bool isSecure() const { return commPath().rfind("https", 0) == 0; }
    bool isPaidUser() const { return flag("paid_user"); }
    bool isNewUser() const { return flag("new_user"); }
    bool adminMode() const { return cached().adminMode; }
    bool devMode() const { return flag("dev_mode"); }
    bool testMode() const { return flag("test_mode"); }
    bool isLocal() const { return flag("is_local"); }
    bool hasSwrve() const { return !param("swrveSessionCode").isNone(); }
    bool forceStf() const { return flag("forceStf"); }
    bool useSimulatorAssets() const { return flag("useSimulatorAssets"); }
    bool useLocalCurrency() const { return flag("use_local_currency"); }
    bool hasGaf() const { return !gafGameKey().empty() && !gafSecretKey().empty(); }
    bool forcedLazyAssetPath() const;

    // The session clock, in whole seconds of server time, within ±MAX_TIME_STAMP: its
    // stamp is kept among the launch parameters as a 64-bit real, which holds every
    // whole number of that range exactly, and the clock's sums stay far from
    // overflowing.
    static constexpr std::int64_t MAX_TIME_STAMP = std::int64_t{1} << 53;
    // The whole seconds of a time stamp (a number, or a text that reads as one); none
    // when it is anything else, not finite, or outside the clock's range.
    static std::optional<std::int64_t> TimeStampSeconds(const Value& stamp);
    std::int64_t currentTimeStamp() const;
    // A value outside the clock's range is refused as setServerTimeStamp refuses one.
    void setCurrentTimeStamp(std::int64_t seconds);
    // Sets the clock to a server time stamp. One that TimeStampSeconds does not take is
    // refused with a warning, and the clock stays as it was; false then.
    bool setServerTimeStamp(const Value& stamp);
    double milliTimeStamp() const;
    std::int64_t startingTimeStamp() const { return mStartingTimeStamp; }
    // The date at the clock's second.
    std::chrono::sys_seconds getCurrentDate() const {
        return std::chrono::sys_seconds(std::chrono::seconds(currentTimeStamp()));
    }
    std::int64_t dailyActivityTimestamp() const;
    static constexpr std::int64_t dailyActivityResetPeriod() { return 86400; }

    std::string addAssetPath(const Value& url, bool forceLazy = false,
                             bool detectPlatform = false) const;
    std::string stripAssetPathFromUrl(const std::string& url) const;
    // The "%platform%" folder token of this device.
    std::string platformToken() const;

    // A new session block, members in the server's order.
    Value getCommObject() const;

protected:
    virtual std::string assetPath() const;
    virtual std::string lazyAssetPath() const;

private:
    static Value noneAsNull(const Value& v) { return v.isNone() ? Value::Null() : v; }
    static void RefuseTimeStamp(const std::string& stamp);
    std::int64_t storedTimestamp() const;
    std::int64_t msSinceClockSet() const;

    // The parameters that every queued action reads, kept while the parameters are
    // unchanged: each change of them raises the generation.
    struct Cached {
        std::uint64_t generation = 0;
        bool adminMode = false;
        std::string platform;
    };
    const Cached& cached() const;
    void changed() { ++mGeneration; }

    Value mLaunchParams = Value::NewBag();
    std::uint64_t mGeneration = 1;
    mutable Cached mCached;
    Value mLazyInfo;
    std::int32_t mStartingTimer = 0;
    std::int64_t mStartingTimeStamp = 0;
};

}  // namespace tulvane
