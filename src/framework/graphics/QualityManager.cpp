/*
 * Holds one current quality level and tells the change callbacks when it moves. setQuality() is
 * where the level changes after construction, and toggle() goes through it, so both follow the
 * same check and notification. init() replaces the supported list without touching the level,
 * which may therefore lie outside the list.
 */
#include "framework/graphics/QualityManager.h"

#include <algorithm>

#include "framework/core/debug/Debug.h"

namespace tulvane {

const std::vector<std::string>& QualityManager::DefaultSupportedQualities() {
    static const std::vector<std::string> list{QUALITY_BEST, QUALITY_LOW};
    return list;
}

QualityManager::QualityManager(Token token)
    : Singleton(token),
      mSupportedQualities(DefaultSupportedQualities()),
      mCurrentQuality(mSupportedQualities.front()) {}

void QualityManager::init(platform::Stage& stage,
                          std::optional<std::vector<std::string>> supportedQualities) {
    mStage = &stage;
    mSupportedQualities =
        supportedQualities ? std::move(*supportedQualities) : DefaultSupportedQualities();
}

void QualityManager::setQuality(const std::string& quality) {
    const bool supported = std::find(mSupportedQualities.begin(), mSupportedQualities.end(),
                                     quality) != mSupportedQualities.end();
    Debug::Assert(supported, "Invalid quality setting used " + quality, Debug::LEVEL_WARNING);
    // Setting the current level again calls no callbacks.
    if (quality == mCurrentQuality) return;
    // Stored before the callbacks run, so one that reads quality() gets the new level.
    mCurrentQuality = quality;
    mChangeCallbackList.callWithContext(Value(quality));
}

void QualityManager::toggle() {
    if (mSupportedQualities.empty()) return;
    auto it = std::find(mSupportedQualities.begin(), mSupportedQualities.end(), mCurrentQuality);
    // The first test keeps ++it from running on end(). With the default list "best" steps to
    // "low", and "low" steps to the end and wraps to "best".
    if (it == mSupportedQualities.end() || ++it == mSupportedQualities.end())
        it = mSupportedQualities.begin();
    setQuality(*it);
}

int QualityManager::Rank(const std::string& quality) {
    if (quality == QUALITY_LOW) return 0;
    if (quality == QUALITY_MEDIUM) return 1;
    if (quality == QUALITY_HIGH) return 2;
    return 3;
}

bool QualityManager::isAtLeast(const std::string& quality) const {
    // Ranks are compared, not texts: at "best" (3) a question for "high" (2) holds, and "auto" and
    // "best" satisfy each other.
    return Rank(mCurrentQuality) >= Rank(quality);
}

Callback QualityManager::addChangeCallback(Callback callback, Value context) {
    return mChangeCallbackList.add(std::move(callback), std::move(context));
}

bool QualityManager::removeChangeCallback(const Callback& callback, const Value& context) {
    return mChangeCallbackList.remove(callback, context);
}

}  // namespace tulvane
