/*
 * Steers the hosting page's ads through external calls and keeps, per unit, whether it is loaded
 * and which callback rewards it. loadAds asks for one "view" unit at a time and schedules its own
 * next run; the page answers through onVerify, which marks the unit last asked for as ready, or
 * onRetry, which counts a failure. Showing an ad records it as playing, and onClose marks the view
 * units unloaded and starts loading again.
 */
#include "framework/widget/promotion/MediaBrix.h"

#include <pugixml.hpp>

#include <cctype>

#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataManager.h"
#include "framework/data/MediaBrixStaticDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "framework/social/SocialManager.h"
#include "platform/runtime/PageBridge.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

MediaBrix::MediaBrix(Token token) : Singleton(token) {
    // The page calls these names, so a change here must be made in its scripts too.
    SocialManager::addExternalCallback("mediaBrixConfirm",
                                       Callback::Member(this, &MediaBrix::onConfirm));
    SocialManager::addExternalCallback("mediaBrixVerify",
                                       Callback::Member(this, &MediaBrix::onVerify));
    SocialManager::addExternalCallback("mediaBrixClose",
                                       Callback::Member(this, &MediaBrix::onClose));
    SocialManager::addExternalCallback("mediaBrixRetry",
                                       Callback::Member(this, &MediaBrix::onRetry));
}

bool MediaBrix::IsScriptName(const std::string& adId) {
    if (adId.empty()) return false;
    // The cast keeps isalpha defined for bytes above 127, which can be negative as char. "view_1"
    // passes; "1view" and "a.b" do not.
    const auto first = static_cast<unsigned char>(adId[0]);
    if (!std::isalpha(first) && adId[0] != '_') return false;
    for (const char c : adId) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

void MediaBrix::Track(const std::string& name, const Value& data) {
    if (Singleton::Exists<DataManager>())
        DataManager::Get().trackSwrveEvent(name, data, Value("MediaBrix"));
}

Value MediaBrix::contextOf(const std::string& adId) const {
    const auto row = StaticDataManager::Get().getMediaBrixById(adId);
    return row ? row->contextObj() : Value::Null();
}

void MediaBrix::loadAds(const Value&) {
    if (Config::IsMobile) return;
    auto& async = AsyncManager::Get();
    // mCallCount rises with each retry report. At 3 no unit is asked for, and the next check waits
    // the longer LOAD_FAILED_CALL_INTERVAL.
    if (mCallCount >= MAX_CALL_COUNT) {
        async.registerDelayedFunction(Callback::Member(this, &MediaBrix::loadAds), Value(),
                                      LOAD_FAILED_CALL_INTERVAL);
        return;
    }
    // Stops at the first view unit not ready. With units a and b, one run asks for a and a later
    // one, once a is verified, for b; when both are ready the loop ends without scheduling another
    // run, and onClose starts the cycle again.
    for (const pugi::xml_node& row : StaticDataManager::Get().getMediaBrix()) {
        const std::string id = row.attribute("id").value();
        if (std::string(row.attribute("type").value()) != MediaBrixStaticDataObject::TYPE_VIEW ||
            isAdReady(id))
            continue;
        mLoadingAdId = id;
        if (platform::PageBridge::Available()) {
            SocialManager::doExternalCall("vell.mbLoadAd", {Value(id), contextOf(id)});
            Track("adLoadCall", Value::BagOf({{"ad", id}, {"callCount", mCallCount}}));
        }
        async.registerDelayedFunction(Callback::Member(this, &MediaBrix::loadAds), Value(),
                                      LOAD_CALL_INTERVAL);
        return;
    }
}

void MediaBrix::showAd(const std::string& adId, const Callback& rewardCallback) {
    if (Config::IsMobile) return;
    mPlayingAdId = adId;
    // A confirmation left from an earlier ad must not count when this one closes. The unit's
    // earlier callbacks are dropped too, so displayFlexAd leaves it without a reward.
    mAdConfirmed = false;
    mRewardsDictionary.erase(adId);
    if (rewardCallback) mRewardsDictionary[adId] = rewardCallback;
    mTicklerDictionary.erase(adId);
    if (!platform::PageBridge::Available()) return;
    SocialManager::doExternalCall("loadMediaBrix", {contextOf(adId)});
    Track("displayFlexAd", Value::BagOf({{"ad", adId}}));
}

void MediaBrix::displayFlexAd(const std::string& adId) {
    showAd(adId, nullptr);
}

void MediaBrix::displayRewardsAd(const std::string& adId, const Callback& rewardCallback) {
    if (mViewsAdDelay) return;
    if (!rewardCallback)
        Debug::Warning("MediaBrix displayRewardsAd called without reward function.");
    showAd(adId, rewardCallback);
}

void MediaBrix::displayViewsAd(const std::string& adId, const Callback& rewardCallback,
                               const Callback& ticklerFunction) {
    if (Config::IsMobile) return;
    if (!rewardCallback) Debug::Warning("MediaBrix displayViewsAd called without reward function.");
    if (!ticklerFunction)
        Debug::Warning("MediaBrix displayViewsAd called without tickler function.");
    mRewardsDictionary.erase(adId);
    mTicklerDictionary.erase(adId);
    if (rewardCallback) mRewardsDictionary[adId] = rewardCallback;
    if (ticklerFunction) mTicklerDictionary[adId] = ticklerFunction;
    // Set before the tickler runs, as onTicklerConfirm starts the ad named here.
    mPlayingAdId = adId;
    if (ticklerFunction) FunctionUtil::NullSafeFunctionCall(ticklerFunction);
    if (platform::PageBridge::Available()) Track("displayViewsAd", Value::BagOf({{"ad", adId}}));
    // Made at the first views ad and used again later. It runs for 150000 ms, two and a half
    // minutes, during which displayRewardsAd does nothing.
    if (!mPostViewsTimer) {
        mPostViewsTimer = std::make_unique<platform::RepeatingTimer>(
            platform::Runtime::timers(), POST_VIEWS_DELAY_MS, [this] { endViewsDelay(); });
    }
    mPostViewsTimer->stop();
    mPostViewsTimer->start();
    mViewsAdDelay = true;
}

void MediaBrix::endViewsDelay() {
    mViewsAdDelay = false;
    // The timer repeats, so it is stopped here to fire once per start.
    if (mPostViewsTimer) mPostViewsTimer->stop();
}

// Starts the playing ad by script: unit "view_1" becomes "view_1.init()".
void MediaBrix::onTicklerConfirm() {
    if (mPlayingAdId.empty()) return;
    // The page evaluates this as script: only a plain name may be put in front.
    if (!IsScriptName(mPlayingAdId)) {
        Debug::Warning("MediaBrix ad unit id is not a plain name; the ad is not started.");
        return;
    }
    SocialManager::doExternalCall(mPlayingAdId + ".init()");
}

void MediaBrix::onVerify() {
    // A loaded unit ends the run of retries, so loadAds returns to its shorter interval. The
    // report names no unit, hence the use of mLoadingAdId.
    mCallCount = 0;
    setAdReady(mLoadingAdId);
    Track("adLoaded", Value::BagOf({{"ad", mLoadingAdId}}));
}

void MediaBrix::onClose() {
    // Only a confirmed ad makes the player's interactions load anew; clearing the flag keeps a
    // second close from repeating it.
    if (mAdConfirmed) {
        if (Singleton::Exists<DataManager>())
            DataManager::Get().loadInteractions(SessionData::Get().myUserId());
        mAdConfirmed = false;
    }
    Track("adCanceled", Value::BagOf({{"ad", mPlayingAdId}}));
    // The ready marks are cleared before loadAds, which would skip units that still carry them.
    for (const pugi::xml_node& row : StaticDataManager::Get().getMediaBrix()) {
        if (std::string(row.attribute("type").value()) == MediaBrixStaticDataObject::TYPE_VIEW)
            mAdStatusDictionary[row.attribute("id").value()] = false;
    }
    loadAds();
}

bool MediaBrix::redeemReward(const std::string& adId) {
    Track("adRedeemed", Value::BagOf({{"ad", mPlayingAdId}}));
    const auto found = mRewardsDictionary.find(adId);
    // False when the unit was last shown without a callback or has not been shown.
    if (found == mRewardsDictionary.end() || !found->second) return false;
    FunctionUtil::NullSafeFunctionCall(found->second);
    return true;
}

bool MediaBrix::isAdReady(const std::string& adId) const {
    const auto found = mAdStatusDictionary.find(adId);
    return found != mAdStatusDictionary.end() && found->second;
}

}  // namespace tulvane
