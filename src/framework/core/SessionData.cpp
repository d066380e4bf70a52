/*
 * Holds the launch parameters in one bag and derives the user, platform, flags, asset urls and the
 * block for server calls from it. init merges new parameters over the held ones, then sets the
 * clock and developer mode from the result. The clock is a pair, the "timestamp" parameter and the
 * run timer reading taken when it was set; its time is that stamp plus what the timer has counted
 * since. Writes to the bag raise a generation count, which tells cached() when its copies are out
 * of date.
 */
#include "framework/core/SessionData.h"

#include <algorithm>
#include <cmath>

#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/math/GameMath.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// A stored stamp as whole seconds ("taken as an integer"); 0 when the clock would not
// take it.
std::int64_t WholeSeconds(const Value& v) {
    return SessionData::TimeStampSeconds(v).value_or(0);
}

}  // namespace

SessionData::SessionData(Token token) : Singleton(token) {}

bool SessionData::IsFacebook() {
    return Get().platform() == PLATFORM_FACEBOOK;
}
bool SessionData::IsKongregate() {
    return Get().platform() == PLATFORM_KONGREGATE;
}
bool SessionData::IsYahoo() {
    return Get().platform() == PLATFORM_YAHOO;
}
bool SessionData::IsMobile() {
    return Get().platform() == PLATFORM_MOBILE;
}

Value SessionData::param(std::string_view key) const {
    return mLaunchParams[key];
}

const SessionData::Cached& SessionData::cached() const {
    if (mCached.generation != mGeneration) {
        const Value admin = param("adminMode");
        const Value platform = param("platform");
        mCached.adminMode = Lang::IsOn(admin);
        mCached.platform = platform.isNone() ? std::string() : Lang::ToText(platform);
        // A list or bag may change without the parameters changing: read anew each time.
        const auto plain = [](const Value& v) {
            return !v.isList() && !v.isBag() && !v.isInstance();
        };
        // Generation 0 never matches, as mGeneration starts at 1 and only rises, so a list, bag or
        // instance value is read again at the next call.
        mCached.generation = plain(admin) && plain(platform) ? mGeneration : 0;
    }
    return mCached;
}

void SessionData::setParam(const std::string& key, Value value) {
    changed();
    mLaunchParams.set(key, std::move(value));
}

std::string SessionData::text(std::string_view key) const {
    const Value& v = param(key);
    return v.isNone() ? std::string() : Lang::ToText(v);
}

bool SessionData::flag(std::string_view key) const {
    return Lang::IsOn(param(key));
}

void SessionData::init(const Value& launchParams, const Value&) {
    // 1. A new map: what was held, then the new entries over it.
    const Value held = param("timestamp");
    Value merged = Value::NewBag();
    for (const auto& [key, value] : *mLaunchParams.asBag()) merged.set(key, value);
    if (launchParams.isBag()) {
        for (const auto& [key, value] : *launchParams.asBag()) merged.set(key, value);
    }
    mLaunchParams = merged;
    // The bag was replaced without setParam, so the count is raised here; otherwise cached() would
    // go on returning the old platform and admin flag.
    changed();

    // 2. The test user id -1 stands for a random one of ten.
    if (Lang::LooseEquals(param("userId"), Value(-1)))
        setParam("userId", GameMath::RandRangeInt(1, 10));

    // 3. A server time stamp in these parameters sets the clock; one the clock cannot
    // take leaves it, and the stamp it keeps, as they were.
    const Value stamp =
        launchParams["timestamp"].isUnset() ? launchParams["timeStamp"] : launchParams["timestamp"];
    if (!stamp.isUnset()) {
        if (const auto t = TimeStampSeconds(stamp)) {
            // Only the first accepted stamp is kept as the start, with 0 meaning none yet.
            if (mStartingTimeStamp == 0) mStartingTimeStamp = *t;
            setCurrentTimeStamp(*t);
        } else {
            RefuseTimeStamp(Lang::ToText(stamp));
            // The merge may already have put the refused value in place, so the earlier one is put
            // back, or the key removed if there was none.
            if (held.isUnset()) {
                mLaunchParams.asBag()->remove("timestamp");
                changed();
            } else {
                setParam("timestamp", held);
            }
        }
    }

    // 4. Developer mode follows the parameters from now on.
    ErrorManager::Get().setDevMode(devMode());
    Debug::SetDevMode(devMode());

    // 5. Every session needs a code.
    const Value& code = param("sessionCode");
    Debug::Assert(!code.isNone() && !Lang::LooseEquals(code, Value(0)),
                  "Empty Session Code in launchParams", Debug::LEVEL_ERROR);
}

// The lazy info and the timer reading stay. With no "timestamp" held, the clock reads just the
// seconds since it was last set.
void SessionData::reset() {
    mLaunchParams = Value::NewBag();
    changed();
    mStartingTimeStamp = 0;
}

void SessionData::setMyUserId(const Value& userId) {
    // In admin mode the id stays as init loaded it; setParam itself has no such check.
    if (!adminMode()) setParam("userId", userId);
}

void SessionData::setPlatform(const std::string& code) {
    if (!adminMode()) setParam("platform", code);
}

std::string SessionData::firstName() const {
    const Value& first = mLazyInfo["first_name"];
    if (first.isText() && !first.asText().empty()) return first.asText();
    if (FriendNameLookup) {
        const std::string name = FriendNameLookup(myUserId());
        if (!name.empty()) return name;
    }
    return "Player";
}

std::string SessionData::fullName() const {
    const Value& v = mLazyInfo["name"];
    return v.isNone() ? std::string() : Lang::ToText(v);
}

std::string SessionData::lastName() const {
    const Value& v = mLazyInfo["last_name"];
    return v.isNone() ? std::string() : Lang::ToText(v);
}

std::string SessionData::appDownloadPage() const {
    return Config::Platform == Config::PLATFORM_IPHONE ? iOSAppPage() : androidAppPage();
}

std::int32_t SessionData::multiplayerServerPort() const {
    return Lang::ToInt32(Lang::ToNumber(param("multiplayer_server_port")));
}

bool SessionData::forcedLazyAssetPath() const {
    const Value& v = param("force_lazy_asset_path");
    // A text counts by being non-empty, so "0" is on here, whereas flag() takes it as off.
    if (v.isText()) return !v.asText().empty();
    return Lang::ToBoolean(v);
}

std::int64_t SessionData::storedTimestamp() const {
    return WholeSeconds(param("timestamp"));
}

std::int64_t SessionData::msSinceClockSet() const {
    // Unsigned arithmetic keeps the difference right when the 32-bit count wraps: from 2147483000
    // to -2147483296 is 1000 ms. This holds for gaps below 2^32 ms, about 49.7 days.
    const auto now = static_cast<std::uint32_t>(platform::Runtime::clock().runTimerMs());
    return static_cast<std::int64_t>(now - static_cast<std::uint32_t>(mStartingTimer));
}

std::int64_t SessionData::currentTimeStamp() const {
    // Whole seconds only: 2.999 s after the clock was set still reads the same second + 2.
    return msSinceClockSet() / 1000 + storedTimestamp();
}

std::optional<std::int64_t> SessionData::TimeStampSeconds(const Value& stamp) {
    // A text reads as blank (0) without a digit, or as not a number.
    const bool numberText =
        stamp.isText() && std::any_of(stamp.asText().begin(), stamp.asText().end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    // Rejected here, because a blank text would otherwise turn into second 0 and pass the range
    // check.
    if (!stamp.isNumber() && !numberText) return std::nullopt;
    // Cuts towards zero: 1000.9 gives 1000 and -1.5 gives -1.
    const double seconds = std::trunc(Lang::ToNumber(stamp));
    // Not a number fails both comparisons.
    constexpr auto limit = static_cast<double>(MAX_TIME_STAMP);
    // Written as a negation so that not-a-number is refused too; the cast below would be undefined
    // for it and for values too large for 64 bits.
    if (!(seconds >= -limit && seconds <= limit)) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

void SessionData::setCurrentTimeStamp(std::int64_t seconds) {
    if (seconds < -MAX_TIME_STAMP || seconds > MAX_TIME_STAMP) {
        RefuseTimeStamp(std::to_string(seconds));
        return;
    }
    // Timer and stamp must change together: with 1000 stored and 5 s gone, storing 1005 alone
    // would make the clock read 1010.
    mStartingTimer = platform::Runtime::clock().runTimerMs();
    setParam("timestamp", static_cast<double>(seconds));
}

bool SessionData::setServerTimeStamp(const Value& stamp) {
    const auto seconds = TimeStampSeconds(stamp);
    if (!seconds) {
        RefuseTimeStamp(Lang::ToText(stamp));
        return false;
    }
    setCurrentTimeStamp(*seconds);
    return true;
}

void SessionData::RefuseTimeStamp(const std::string& stamp) {
    Debug::Warning("Server time stamp refused, the session clock stays as it was: " + stamp);
}

// Keeps the milliseconds that currentTimeStamp cuts off: 1000 stored and 2999 ms gone give
// 1002999, not 1002 s.
double SessionData::milliTimeStamp() const {
    return static_cast<double>(msSinceClockSet()) + 1000.0 * static_cast<double>(storedTimestamp());
}

// Rounds the stored stamp back to the last second that lies 28800 past a multiple of 86400, which
// is 08:00 UTC for Unix seconds: 200000 gives 200000 - 84800 = 115200. A stamp below 28800 goes up
// instead: 20000 gives 28800.
std::int64_t SessionData::dailyActivityTimestamp() const {
    const std::int64_t t = storedTimestamp();
    // C++'s remainder takes the sign of the left side, as wanted.
    return t - ((t - 28800) % 86400);
}

std::string SessionData::assetPath() const {
    return Config::IsMobile && Config::IsLocal ? text("local_asset_path") : text("asset_path");
}

std::string SessionData::lazyAssetPath() const {
    const std::string lazy = text("lazy_asset_path");
    return lazy.empty() ? assetPath() : lazy;
}

// A device is named by its platform whatever the flag says; off a device, only a simulator with
// useSimulatorAssets on gets its own token.
std::string SessionData::platformToken() const {
    if (Config::IsDevice) {
        if (Config::Platform == Config::PLATFORM_ANDROID) return ASSET_TOKEN_ANDROID;
        if (Config::Platform == Config::PLATFORM_IPHONE) return ASSET_TOKEN_IOS;
        return ASSET_TOKEN_BROWSER;
    }
    return Config::IsSimulator && useSimulatorAssets() ? ASSET_TOKEN_MOBILE_SIMULATOR
                                                       : ASSET_TOKEN_BROWSER;
}

std::string SessionData::addAssetPath(const Value& url, bool forceLazy, bool detectPlatform) const {
    Debug::Assert(!url.isNone(), "null url passed to addAssetPath", Debug::LEVEL_ERROR);
    // Both paths come from virtual methods, so a subclass can redirect the urls built here.
    std::string result = (forceLazy ? lazyAssetPath() : assetPath()) +
                         (url.isNone() ? std::string() : Lang::ToText(url));
    if (detectPlatform) {
        // Searches path and url together and replaces just the first token: on an Android device
        // "art/%platform%/a.png" becomes "art/and/a.png".
        const auto at = result.find(PLATFORM_ASSET_TOKEN);
        if (at != std::string::npos)
            result.replace(at, PLATFORM_ASSET_TOKEN.size(), platformToken());
    }
    return result;
}

std::string SessionData::stripAssetPathFromUrl(const std::string& url) const {
    std::string rest = url;
    const std::string asset = assetPath(), lazy = lazyAssetPath();
    // rfind at position 0 matches only a leading path. The second test works on what the first
    // left, so an asset path followed by the lazy path loses both.
    if (!asset.empty() && rest.rfind(asset, 0) == 0) rest.erase(0, asset.size());
    if (!lazy.empty() && rest.rfind(lazy, 0) == 0) rest.erase(0, lazy.size());
    return rest;
}

Value SessionData::getCommObject() const {
    // An absent key goes out as null, so the block keeps its members whatever was loaded.
    auto pass = [this](const char* key) { return noneAsNull(param(key)); };
    Value block = Value::NewBag();
    block.set("userId", pass("userId"));
    block.set("platform", pass("platform"));
    block.set("adminMode", pass("adminMode"));
    block.set("forceVersion", pass("forceVersion"));
    block.set("sessionCode", pass("sessionCode"));
    block.set("fbSignedRequest", pass("fbSignedRequest"));
    block.set("fbAccessToken", pass("fbAccessToken"));
    // The first stamp that init accepted; the running clock goes out separately as
    // "currentTimeStamp".
    block.set("timeStamp", static_cast<double>(mStartingTimeStamp));
    block.set("sessionHMAC", pass("sessionHMAC"));
    block.set("currentTimeStamp", static_cast<double>(currentTimeStamp()));
    block.set("swrveSessionCode", pass("swrveSessionCode"));
    block.set("gafSessionCode", pass("gafSessionCode"));
    // Left out altogether when absent, unlike the members above, which go out as null.
    if (mLaunchParams.has("forceMobileVersion"))
        block.set("forceMobileVersion", pass("forceMobileVersion"));
    block.set("device", Value::BagOf({{"platform", Config::Platform},
                                      {"name", Config::DeviceName},
                                      {"model", Config::DeviceModel},
                                      {"appVersion", pass("appVersion")}}));
    return block;
}

}  // namespace tulvane
