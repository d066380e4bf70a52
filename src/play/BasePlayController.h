#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "play/PlayClient.h"
#include "play/PlayRewardData.h"

namespace tulvane {

class PlayCatalogue;

// The base of both mini-game controllers: the hooks the session owner calls, the pause
// flag, the score hook and the turning of a score into rewards. A controller registers
// its delayed calls under ASYNC_FUNCTION_TYPE, so that leaving play cancels them all.
class BasePlayController : public Instance {
public:
    static inline const std::string ASYNC_FUNCTION_TYPE = "PlayFunction";

    BasePlayController(PlayClient client, PlayCatalogue& catalogue);
    ~BasePlayController() override = default;
    BasePlayController(const BasePlayController&) = delete;
    BasePlayController& operator=(const BasePlayController&) = delete;

    virtual void start() {}
    // Cancels every pending delayed call of the group; overrides call it last.
    virtual void exit();
    virtual void reset() {}
    virtual bool paused() const { return paused_; }
    virtual void setPaused(bool paused) { paused_ = paused; }
    virtual void generateRewards(bool isWalkIn, std::int32_t previousScore);
    virtual const std::optional<PlayRewardData>& rewardData() const { return rewardData_; }
    // Whether the product list cell of the product shows its label, and at which frame;
    // none: hidden.
    virtual std::optional<std::string> listElementLabel(const std::string& product) const;

    const PlayClient& client() const { return client_; }
    std::int32_t score() const { return getScore(); }

protected:
    virtual std::int32_t getScore() const;
    PlayCatalogue& catalogue() const { return catalogue_; }
    std::int32_t categoryCount() const {
        return static_cast<std::int32_t>(client_.categories.size());
    }

private:
    PlayClient client_;
    PlayCatalogue& catalogue_;
    bool paused_ = false;
    std::optional<PlayRewardData> rewardData_;
};

}  // namespace tulvane
