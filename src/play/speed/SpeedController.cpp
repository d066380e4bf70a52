/*
 * Runs a guessing game against the clock: each round shows products of one category and asks for
 * one that carries the wanted tag. The states go from start to announce, play and guessed; a right
 * pick leads on to the next category's announcement, a wrong one back to play with time taken off,
 * and the game ends in result. Delayed steps, the frame update and the callbacks of the panels
 * move it along. getScore() rests on roundIndex_, the rounds won, and on timeLeft_.
 */
#include "play/speed/SpeedController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/datatypes/WeightedArray.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/ArrayUtil.h"
#include "play/PlayBalance.h"
#include "play/PlayCatalogue.h"
#include "play/speed/SpeedViews.h"

namespace tulvane {

SpeedController::SpeedController(PlayClient client, PlayCatalogue& catalogue, SpeedViews& views,
                                 std::function<void()> gameOver)
    : BasePlayController(std::move(client), catalogue),
      views_(views),
      gameOver_(std::move(gameOver)) {
    states_.addState(STATE_NONE);
    states_.addState(STATE_START, Callback::Keyed(this, [this] {
                         later(START_DELAY, [this] { nextCategory(true); });
                     }));
    states_.addState(STATE_ANNOUNCE, Callback::Keyed(this, [this] {
                         later(ANNOUNCE_DELAY, [this] { countdown(); });
                     }));
    // The clock runs down in this state's frame hook, so announcements, the countdown and the
    // result panels cost no time.
    states_.addState(STATE_PLAY, Callback::Keyed(this, [this] { views_.showProductList(); }),
                     Callback::Keyed(this, [this](double dt) { playFrame(dt); }),
                     Callback::Keyed(this, [this] { views_.hideProductList(); }));
    states_.addState(STATE_GUESSED, nullptr, nullptr,
                     Callback::Keyed(this, [this] { views_.hideHint(); }));
    states_.addState(STATE_RESULT, Callback::Keyed(this, [this] {
                         later(RESULT_DELAY, [this] {
                             if (gameOver_) gameOver_();
                         });
                     }));
}

// exit() clears the handle, so this acts for a controller destroyed without it. The loop is a
// singleton that may be gone first, hence the test before Get().
SpeedController::~SpeedController() {
    if (updateHandle_ && Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(updateHandle_);
}

void SpeedController::start() {
    roundIndex_ = 0;
    startingTime_ = PlayBalance::SpeedStartingTime(client().playDifficulty, categoryCount());
    timeLeft_ = startingTime_;
    wrongPicks_.emplace();
    // A true result means the tip is up and its callback will start the game; on false there is
    // nothing to wait for and it starts here.
    if (!views_.checkShowSpeedTip(Callback::Keyed(this, [this] { startGame(); }))) startGame();
    updateHandle_ = GameLoop::Get().registerUpdate(Callback::Member(this, &SpeedController::update),
                                                   Value(), false, 0, "SpeedController");
}

// Relies on the constructor leaving the state unset. Setting it to "none" there, as
// ProposalController does, would make this return each time and the game would not begin.
void SpeedController::startGame() {
    // The tip may close after the visit has ended, or twice.
    if (exited_ || !states_.state().isUnset()) return;
    say("speedStartGame", "talk", true);
    states_.setState(STATE_START);
}

void SpeedController::update(double dt, const Value&) {
    states_.update(dt);
    const auto categories = categoryCount();
    // After the last round is won roundIndex_ equals the number of categories, so the shown round
    // is capped: with three categories it stays at 3 and doesn't become 4. Seconds are rounded up,
    // so 0.2 left still shows 1, and time below zero shows 0.
    const std::int32_t round = std::min(roundIndex_ + 1, categories);
    const auto seconds = static_cast<std::int32_t>(std::max(0.0, std::ceil(timeLeft_)));
    views_.updateSpeed(round, seconds);
}

void SpeedController::playFrame(double dt) {
    if (paused()) return;
    timeLeft_ -= dt;
    timeOutTest();
}

// Returns true when it has ended the game, and startPlay() must then stop, or it would overwrite
// the result state. Exactly 0 counts as out of time.
bool SpeedController::timeOutTest() {
    if (timeLeft_ > 0) return false;
    views_.updateSpeed(roundIndex_ + 1, 0);
    say("speedOutOfTime", "", false);
    states_.setState(STATE_RESULT);
    return true;
}

void SpeedController::nextCategory(bool first) {
    if (exited_) return;
    // The index moves on after a right pick, so it also counts the rounds won. After the last of
    // three it is 3, and getScore() reads 3 / 3.
    roundIndex_ = first ? 0 : roundIndex_ + 1;
    if (roundIndex_ < categoryCount()) {
        category_ = client().categories[static_cast<std::size_t>(roundIndex_)];
        setupRound();
        return;
    }
    say("speedSuccess", "", false);
    states_.setState(STATE_RESULT);
}

void SpeedController::setupRound() {
    wrongPicks_.emplace();
    Value products = Value::NewList();
    for (const std::string& id : catalogue().productsOf(category_)) products.push(id);
    ArrayUtil::RandomizeArray(products);
    roundProducts_.clear();
    for (std::size_t i = 0; i < products.size() && i < ROUND_PRODUCTS; ++i)
        roundProducts_.push_back(products.at(i).asText());
    views_.setupProductList(category_, roundProducts_,
                            Callback::Keyed(this, [this](std::string id) { selectItem(id); }));
    const std::optional<std::string> tag = drawWantedTag();
    if (!tag) {
        // Nothing to ask for: the game ends with the rounds won so far.
        Debug::Warning("speed round without a usable tag: " + category_);
        states_.setState(STATE_RESULT);
        return;
    }
    wantedTag_ = *tag;
    startPlay(true);
}

// Draws among the tags of the products on show, so at least one of them is a right answer. Each
// tag weighs one divided by the times it was counted, which favours rare ones: a tag counted once
// weighs 1, a tag counted four times 0.25. No usable tag gives none.
std::optional<std::string> SpeedController::drawWantedTag() {
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (const std::string& product : roundProducts_) {
        for (const std::string& tag : catalogue().tagsOf(product)) {
            if (catalogue().tagExcluded(tag, GAME_TYPE)) continue;
            if (counts[tag]++ == 0) order.push_back(tag);
        }
    }
    if (order.empty()) return std::nullopt;
    WeightedArray weighted;
    for (const std::string& tag : order) weighted.push(tag, 1.0 / counts[tag]);
    const Value drawn = weighted.getWeightedRand();
    if (!drawn.isText()) return std::nullopt;
    return drawn.asText();
}

void SpeedController::startPlay(bool announce) {
    if (exited_ || timeOutTest()) return;
    say("speedStartRound", "talk", false, category_);
    // The state changes before the hint is shown, because leaving "guessed" hides the hint; the
    // other way round it would vanish at once.
    states_.setState(announce ? STATE_ANNOUNCE : STATE_PLAY);
    views_.showHint();
    views_.setupHint(category_, wantedTag_);
}

void SpeedController::countdown() {
    views_.showCountDown(SpeedViews::ANIM_READY, Callback::Keyed(this, [this] { countdownDone(); }),
                         0);
}

void SpeedController::countdownDone() {
    if (exited_ || state() != STATE_ANNOUNCE) return;
    views_.showCountDown(SpeedViews::ANIM_GO, nullptr, 0);
    states_.setState(STATE_PLAY);
}

void SpeedController::selectItem(const std::string& product) {
    if (exited_ || state() != STATE_PLAY) return;
    const std::vector<std::string> tags = catalogue().tagsOf(product);
    if (std::find(tags.begin(), tags.end(), wantedTag_) != tags.end()) {
        say("speedGuessRight", "excitedTooMuch", true, category_);
        // The last round gives no time, since no round follows to use it, and fullTime() leaves it
        // out as well.
        const bool last = roundIndex_ >= categoryCount() - 1;
        const double gained = last ? 0 : PlayBalance::SpeedTimeGained(client().playDifficulty);
        timeLeft_ += gained;
        views_.showCountDown(SpeedViews::ANIM_CORRECT, nullptr, gained);
        views_.showProductResults(wantedTag_, product,
                                  Callback::Keyed(this, [this] { continueAfterRight(); }));
    } else {
        const double lost = PlayBalance::SpeedTimeLost(client().playDifficulty);
        // This may take the clock to zero or below. The game doesn't end here: startPlay() tests
        // the time once the player has closed the result panel.
        timeLeft_ -= lost;
        views_.showCountDown(SpeedViews::ANIM_WRONG, nullptr, -lost);
        // Stored before the list is updated, so that listElementLabel() already answers "rejected"
        // for this product. The mark stays for the rest of the round, as the same products and tag
        // come back.
        if (wrongPicks_) wrongPicks_->push_back(product);
        views_.updateProductList();
        say("speedGuessWrong", "unimpressed", true, category_);
        views_.showProductResults(wantedTag_, product,
                                  Callback::Keyed(this, [this] { continueAfterWrong(); }));
    }
    // Leaves "play", which stops the clock and hides the product list. The panel's continue counts
    // from here on; one that came earlier would be ignored.
    states_.setState(STATE_GUESSED);
}

// A result panel's continue counts once: the state leaves "guessed" on the first.
void SpeedController::continueAfterRight() {
    if (exited_ || state() != STATE_GUESSED) return;
    nextCategory(false);
}

void SpeedController::continueAfterWrong() {
    if (exited_ || state() != STATE_GUESSED) return;
    startPlay(false);
}

void SpeedController::exit() {
    // Set first, so that a panel callback or a delayed nextCategory() arriving from now on does
    // nothing.
    exited_ = true;
    wrongPicks_.reset();
    if (updateHandle_) GameLoop::Get().unregisterUpdate(updateHandle_);
    updateHandle_ = nullptr;
    views_.hideProductList();
    views_.hideProductResults();
    views_.hideHint();
    views_.hideCountDown();
    states_.setState(STATE_NONE);
    BasePlayController::exit();
}

std::optional<std::string> SpeedController::listElementLabel(const std::string& product) const {
    if (wrongPicks_ &&
        std::find(wrongPicks_->begin(), wrongPicks_->end(), product) != wrongPicks_->end())
        return std::string("rejected");
    return std::nullopt;
}

// The most time a visit can hold: the starting time plus the gain of each round but the last, cut
// to whole seconds. With 60 at the start, a gain of 10 and three categories it is 60 + 2 * 10 =
// 80.
double SpeedController::fullTime() const {
    return std::trunc(startingTime_ + PlayBalance::SpeedTimeGained(client().playDifficulty) *
                                          (categoryCount() - 1));
}

std::int32_t SpeedController::getScore() const {
    if (categoryCount() <= 0) return 0;
    const double rounds = static_cast<double>(roundIndex_) / categoryCount();
    const double full = fullTime();
    const double time = full > 0 ? timeLeft_ / full : 0;
    // With every round won, the share of fullTime() still left decides between 3 and 5: of 80
    // seconds, 60 left give 5 and 32 give 4. Otherwise the rounds decide and time doesn't matter:
    // two of three is 0.67 and gives 2, one of three is 0.33 and gives 1.
    if (rounds >= 1) {
        if (time >= 0.75) return 5;
        if (time >= 0.4) return 4;
        return 3;
    }
    if (rounds >= 0.6) return 2;
    if (rounds >= 0.3) return 1;
    return 0;
}

void SpeedController::later(double delay, std::function<void()> step) {
    static double sCount = 0;
    // The counter is shared by all controllers and goes up with each call, so every delayed step
    // is registered with a number of its own.
    AsyncManager::Get().registerDelayedFunction(
        Callback::Keyed(this, [step = std::move(step)] { step(); }), Value(++sCount), delay,
        ASYNC_FUNCTION_TYPE);
}

void SpeedController::say(const std::string& type, const std::string& reaction, bool interrupt,
                          const std::optional<std::string>& category) {
    views_.talkQuote(ClientLine{type, reaction, interrupt, category});
}

}  // namespace tulvane
