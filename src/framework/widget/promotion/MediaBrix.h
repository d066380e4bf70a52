#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/runtime/Timers.h"

namespace tulvane {

// Web ads of the browser build, played by the hosting page: the page preloads "view"
// ads one unit at a time, shows ads and reports each outcome through the page-callable
// functions registered when the adapter is made. The reward of a watched ad reaches the
// player from the game server. On a mobile build every step that would reach the page
// does nothing; without a page nothing reaches it, though load checks stay scheduled.
class MediaBrix : public Singleton {
    TULVANE_SINGLETON(MediaBrix, Singleton)

public:
    static constexpr int MAX_CALL_COUNT = 3;
    static constexpr double LOAD_CALL_INTERVAL = 15;
    static constexpr double LOAD_FAILED_CALL_INTERVAL = 600;
    static constexpr int POST_VIEWS_DELAY_MS = 150000;

    explicit MediaBrix(Token token);
    static MediaBrix& Get() { return Singleton::Get<MediaBrix>(); }

    void loadAds(const Value& context = Value());
    void displayFlexAd(const std::string& adId);
    // Not shown within the views delay after a views ad.
    void displayRewardsAd(const std::string& adId, const Callback& rewardCallback);
    void displayViewsAd(const std::string& adId, const Callback& rewardCallback,
                        const Callback& ticklerFunction);
    void onTicklerConfirm();
    void onConfirm() { mAdConfirmed = true; }
    void onClose();
    bool redeemReward(const std::string& adId);
    bool isAdReady(const std::string& adId) const;
    void setAdReady(const std::string& adId) { mAdStatusDictionary[adId] = true; }

    bool viewsDelayActive() const { return mViewsAdDelay; }
    int callCount() const { return mCallCount; }
    const std::string& loadingAdId() const { return mLoadingAdId; }

    // An ad unit id that can stand in a page expression: a letter or "_" first, then
    // letters, digits and "_".
    static bool IsScriptName(const std::string& adId);

private:
    void showAd(const std::string& adId, const Callback& rewardCallback);
    void onVerify();
    void onRetry() { ++mCallCount; }
    void endViewsDelay();
    static void Track(const std::string& name, const Value& data);
    Value contextOf(const std::string& adId) const;

    std::string mLoadingAdId;
    std::string mPlayingAdId;
    std::map<std::string, Callback> mTicklerDictionary;
    std::map<std::string, Callback> mRewardsDictionary;
    std::map<std::string, bool> mAdStatusDictionary;
    bool mAdConfirmed = false;
    int mCallCount = 0;
    std::unique_ptr<platform::RepeatingTimer> mPostViewsTimer;
    bool mViewsAdDelay = false;
};

}  // namespace tulvane
