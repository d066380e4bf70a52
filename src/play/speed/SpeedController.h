#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/state/SimpleStateManager.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "play/BasePlayController.h"

namespace tulvane {

class SpeedViews;

// The timed speed game: one round per category; each shows 10 products and names one
// wanted tag. A right pick wins the round and adds time (not in the last round), a
// wrong one costs time. The clock runs only in "play" while not paused. A step that
// arrives out of its state (a second continue, a pick after the list left, the tip's
// close after the visit ended) is ignored.
class SpeedController final : public BasePlayController {
public:
    static inline const std::string GAME_TYPE = "speed";
    static inline const std::string STATE_NONE = "none";
    static inline const std::string STATE_START = "start";
    static inline const std::string STATE_ANNOUNCE = "announce";
    static inline const std::string STATE_PLAY = "play";
    static inline const std::string STATE_GUESSED = "guessed";
    static inline const std::string STATE_RESULT = "result";
    static constexpr double START_DELAY = 5;
    static constexpr double ANNOUNCE_DELAY = 2;
    static constexpr double RESULT_DELAY = 5;
    static constexpr std::size_t ROUND_PRODUCTS = 10;

    SpeedController(PlayClient client, PlayCatalogue& catalogue, SpeedViews& views,
                    std::function<void()> gameOver);
    ~SpeedController() override;

    void start() override;
    void exit() override;
    std::optional<std::string> listElementLabel(const std::string& product) const override;

    void update(double dt, const Value& context);
    void selectItem(const std::string& product);

    std::string state() const { return states_.state().asText(); }
    std::int32_t roundIndex() const { return roundIndex_; }
    double timeLeft() const { return timeLeft_; }
    double startingTime() const { return startingTime_; }
    // Starting time plus what every round but the last adds, in whole seconds.
    double fullTime() const;
    const std::string& wantedTag() const { return wantedTag_; }
    const std::vector<std::string>& roundProducts() const { return roundProducts_; }

protected:
    std::int32_t getScore() const override;

private:
    void startGame();
    void nextCategory(bool first);
    void setupRound();
    std::optional<std::string> drawWantedTag();
    void startPlay(bool announce);
    // Ends the game when the time is out; whether it did.
    bool timeOutTest();
    void countdown();
    void countdownDone();
    void continueAfterRight();
    void continueAfterWrong();
    void playFrame(double dt);
    void later(double delay, std::function<void()> step);
    void say(const std::string& type, const std::string& reaction, bool interrupt,
             const std::optional<std::string>& category = std::nullopt);

    SpeedViews& views_;
    std::function<void()> gameOver_;
    SimpleStateManager states_;
    Callback updateHandle_;
    std::int32_t roundIndex_ = 0;
    std::string category_;
    double timeLeft_ = 0;
    double startingTime_ = 0;
    std::string wantedTag_;
    std::vector<std::string> roundProducts_;
    std::optional<std::vector<std::string>> wrongPicks_;
    bool exited_ = false;
};

}  // namespace tulvane
