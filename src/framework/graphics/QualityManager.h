#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// The graphics quality level and the levels the program supports. Changes reach the
// change callbacks with the new level; nothing on the screen reads the level.
class QualityManager : public Singleton {
    TULVANE_SINGLETON(QualityManager, Singleton)

public:
    static inline const std::string QUALITY_LOW = "low";
    static inline const std::string QUALITY_MEDIUM = "medium";
    static inline const std::string QUALITY_HIGH = "high";
    static inline const std::string QUALITY_BEST = "best";
    static inline const std::string QUALITY_AUTO = "auto";

    explicit QualityManager(Token token);
    static QualityManager& Get() { return Singleton::Get<QualityManager>(); }
    static void Toggle() { Get().toggle(); }

    // Without a list the default one ("best", "low") is supported. The current level
    // stays as it is.
    void init(platform::Stage& stage,
              std::optional<std::vector<std::string>> supportedQualities = std::nullopt);

    const std::string& quality() const { return mCurrentQuality; }
    // A level outside the supported list is warned about and still taken.
    void setQuality(const std::string& quality);
    // To the supported level after the current one, from the last back to the first
    // (to the first when the current one is not supported).
    void toggle();
    // "low" < "medium" < "high"; "best", "auto" and any other text count as the top.
    bool isAtLeast(const std::string& quality) const;
    const std::vector<std::string>& supportedQualities() const { return mSupportedQualities; }

    // Adding returns the callback as listed (a copy of it removes it).
    Callback addChangeCallback(Callback callback, Value context = Value());
    bool removeChangeCallback(const Callback& callback, const Value& context = Value());

protected:
    platform::Stage* mStage = nullptr;
    std::vector<std::string> mSupportedQualities;
    std::string mCurrentQuality;
    CallbackList mChangeCallbackList;

private:
    static const std::vector<std::string>& DefaultSupportedQualities();
    static int Rank(const std::string& quality);
};

}  // namespace tulvane
