/*
 * Plays whole visits through PlayArbiter, from handing over the client to the return to the menu,
 * and checks what the screens and the player's records received. Proposal, story and speed visits
 * are covered, as are refused clients, loading, quitting and callbacks that come late or twice.
 * Tests act through the controller and the callbacks stored in the recorder, and advance delayed
 * steps with tick(). Several play more than one visit, so they let the exit finish and clear the
 * log before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayFakes.h"
#include "play/proposal/ProposalController.h"
#include "play/speed/SpeedController.h"

namespace tulvane::testing {
namespace {

using Session = PlayTest;

// Use it after begin() has started a proposal visit. EXPECT stands here because ASSERT needs a
// function that returns void.
ProposalController& Proposal() {
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    EXPECT_NE(game, nullptr);
    return *game;
}

// The same for a speed visit. The reference belongs to the current visit, so fetch it again after
// another begin().
SpeedController& Speed() {
    auto* game = dynamic_cast<SpeedController*>(PlayArbiter::Get().playController());
    EXPECT_NE(game, nullptr);
    return *game;
}

// The state panels shown, in order.
std::vector<std::string> Panels(const RecordingViews& views) {
    // Keeps the order and the repeats, so the result reads as the path through the proposal game's
    // states.
    std::vector<std::string> shown;
    for (const std::string& call : views.calls) {
        if (call == "showList" || call == "showShop" || call == "showProductResult")
            shown.push_back(call);
    }
    return shown;
}

// One complete visit: a perfect cake, then a dress that misses one wish, then finish and exit.
TEST_F(Session, ProposalWalkIn) {
    begin(walkIn("proposal", "easy", {"cake", "dress"}));
    ASSERT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
    EXPECT_TRUE(PlayArbiter::Get().isInPlay());
    ProposalController& game = Proposal();
    EXPECT_EQ(game.numProposals(), 15);
    // The character shows before the controller starts, the HUD after.
    const auto client = std::find(views.calls.begin(), views.calls.end(), "showClient brideChar");
    const auto list = std::find(views.calls.begin(), views.calls.end(), "showList");
    const auto hud = std::find(views.calls.begin(), views.calls.end(), "showHud");
    // Iterators into the same vector compare by position, so this checks the order of the three
    // calls.
    EXPECT_TRUE(client < list && list < hud);

    game.gotoCategory("cake");
    views.pick(catalogue.productWith("cake", game.getTagLikes("cake")));
    EXPECT_EQ(game.getBestItemScore("cake"), 5);
    EXPECT_EQ(game.numProposals(), 14);
    // True returns to the list. After the dress below, false returns to the shop instead, and
    // returnToList() has to follow.
    game.productConfirmed(true);
    EXPECT_EQ(game.state(), ProposalController::STATE_LIST);

    game.gotoCategory("dress");
    const auto wishes = game.getTagLikes("dress");
    views.pick(
        catalogue.productWith("dress", {wishes[0], wishes[1], FakeCatalogue::otherOf(wishes[2])}));
    EXPECT_EQ(game.getBestItemScore("dress"), 3);
    EXPECT_EQ(game.numProposals(), 13);
    game.productConfirmed(false);
    game.returnToList();
    game.finish();

    // Scores of 5 and 3 average to 4, which pays a walk-in 23 XP and 29 cash.
    EXPECT_TRUE(views.saw("showResult 4 23 29"));
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(player.xp, 23);
    EXPECT_EQ(player.cash, 29);
    // The reward is paid when the result shows, but the client is used up at exit.
    EXPECT_EQ(player.walkIns, 10);
    PlayArbiter::Get().exit();
    EXPECT_EQ(player.walkIns, 9);
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    EXPECT_EQ(player.calls,
              (std::vector<std::string>{"xp 23", "cash 29 earned playReward", "delete walkin-1"}));
    // Every product of both categories leaves, shown or not.
    EXPECT_EQ(views.disposed.size(), 16u);
    // The menu follows exit() after a delay, so the phase returns to Idle only once the loop has
    // run on.
    EXPECT_FALSE(views.saw("enterMainMenu 1"));
    tick(0.7);
    EXPECT_TRUE(views.saw("enterMainMenu 1"));
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle);

    EXPECT_EQ(Panels(views),
              (std::vector<std::string>{"showList", "showShop", "showProductResult", "showList",
                                        "showShop", "showProductResult", "showShop", "showList"}));
    // Fields are quote type, reaction, interrupt and category. The opening line and the two result
    // lines interrupt; the others do not. The lines for the list and for a return to the shop
    // carry no category.
    const std::vector<ClientLine> lines = {
        {"proposalListStart", "talk", true, std::nullopt},
        {"proposalShopStart", "talk", false, "cake"},
        {"proposalResultPerfect", "excitedTooMuch", true, "cake"},
        {"proposalListOngoingEarly", "talk", false, std::nullopt},
        {"proposalShopStart", "talk", false, "dress"},
        {"proposalResultGood", "excitedSome", true, "dress"},
        {"proposalShopOngoing", "talk", false, std::nullopt},
        {"proposalListOngoingEarly", "talk", false, std::nullopt},
    };
    EXPECT_EQ(views.lines, lines);
}

// Plays the story step with one category to the given score (5 or 3) and leaves.
void PlayStoryStep(FakeCatalogue& catalogue, RecordingViews& views, std::int32_t score) {
    // The story client has the single category "cake", so that one product's score is the visit's
    // score.
    ProposalController& game = Proposal();
    game.gotoCategory("cake");
    auto tags = game.getTagLikes("cake");
    // Swapping one wish lowers the score from 5 to 3. Other values of score leave the perfect
    // product in place.
    if (score == 3) tags[2] = FakeCatalogue::otherOf(tags[2]);
    views.pick(catalogue.productWith("cake", tags));
    // Finishes straight from the open result, without going back to the list.
    game.finish();
    PlayArbiter::Get().exit();
}

// Three visits: a first pass, a repeat with the same score, and a last step passed below its best.
TEST_F(Session, StoryStep) {
    begin(storyClient(1));
    PlayStoryStep(catalogue, views, 5);
    EXPECT_TRUE(views.saw("showResult 5 60 200"));
    // The 60 XP cross the first level's threshold of 25, which leaves 35 at level 2.
    EXPECT_EQ(player.level, 2);
    EXPECT_EQ(player.xp, 35);
    EXPECT_EQ(player.story, (std::map<std::int32_t, std::int32_t>{{1, 5}}));
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), 1);
    EXPECT_EQ(player.walkIns, 10);  // a story client uses up no walk-in
    tick(0.7);
    EXPECT_TRUE(views.saw("enterMainMenu 0"));

    views.calls.clear();
    // Clears the step finished by the first visit, so that the -1 checked below shows that the
    // repeat did not set it again.
    PlayPipe::Get().clearUnlocks();
    begin(storyClient(1));
    PlayStoryStep(catalogue, views, 5);
    // A repeat of the best score still shows the result but pays nothing, so XP and cash stay
    // where they were.
    EXPECT_TRUE(views.saw("showResult 5 0 0"));
    EXPECT_EQ(player.xp, 35);
    EXPECT_EQ(player.cash, 200);
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), -1);
    tick(0.7);

    // The last step of the location, passed but not a new best, leads to its end scene.
    views.calls.clear();
    // A best of 5 is planted so that the 3 to come is no improvement: there is no reward, yet the
    // location still counts as finished.
    player.story[2] = 5;
    begin(storyClient(2));
    PlayStoryStep(catalogue, views, 3);
    EXPECT_TRUE(views.saw("showResult 3 0 0"));
    EXPECT_EQ(PlayPipe::Get().justFinishedLocation(), 1);
    tick(0.7);
    EXPECT_TRUE(views.saw("showEndCutscene"));
    // The end scene takes the place of the menu. The log was cleared before this visit, so the
    // earlier menu entries do not count here.
    EXPECT_FALSE(views.saw("enterMainMenu 0"));
}

// Picks a product of the round that carries the wanted tag, or one that does not.
std::string RoundPick(FakeCatalogue& catalogue, const SpeedController& game, bool right) {
    // Returns the first product whose tags fit the request, so right = false gives a wrong pick
    // for this round. An empty string means the round has none.
    for (const std::string& product : game.roundProducts()) {
        const auto tags = catalogue.tagsOf(product);
        const bool carries = std::find(tags.begin(), tags.end(), game.wantedTag()) != tags.end();
        if (carries == right) return product;
    }
    return {};
}

// Follows the clock through three rounds with one wrong pick. On medium a correct pick adds 4 s
// and a wrong one takes 3 s.
TEST_F(Session, SpeedWalkIn) {
    begin(walkIn("speed", "medium", {"cake", "dress", "flower"}));
    // The speed game waits for every thumbnail of its categories.
    EXPECT_EQ(views.only("showClient").size(), 1u);
    SpeedController& game = Speed();
    EXPECT_EQ(game.startingTime(), 20);
    // The full time is the starting time plus the gains that can be won: 20 + 4 + 4 = 28, as the
    // last of the three rounds adds none.
    EXPECT_EQ(game.fullTime(), 28);
    EXPECT_EQ(game.state(), SpeedController::STATE_START);

    // No time passes during the start and announce steps, nor during "ready".
    tick(5.1);
    EXPECT_EQ(game.state(), SpeedController::STATE_ANNOUNCE);
    EXPECT_TRUE(views.saw("setupHint cake " + game.wantedTag()));
    tick(2.1);
    EXPECT_TRUE(views.saw("countDown ready 0"));
    EXPECT_EQ(game.timeLeft(), 20);
    // The HUD counts rounds from 1, unlike roundIndex(), which reads 1 after the first win.
    EXPECT_EQ(views.speedHud, (std::pair<std::int32_t, std::int32_t>{1, 20}));
    views.countDownEnd.invoke();
    EXPECT_EQ(game.state(), SpeedController::STATE_PLAY);

    tick(3);
    views.pick(RoundPick(catalogue, game, true));
    // 20 - 3 + 4 = 21. The clock runs in steps of 0.1, so a small tolerance absorbs the rounding
    // error.
    EXPECT_NEAR(game.timeLeft(), 21, 1e-6);
    EXPECT_TRUE(views.saw("countDown correct 4"));
    tick(1);  // the result panel is open: the clock stands
    EXPECT_NEAR(game.timeLeft(), 21, 1e-6);
    views.onResultClose.invoke();

    tick(2.1);
    views.countDownEnd.invoke();
    tick(2);
    const std::string wrong = RoundPick(catalogue, game, false);
    views.pick(wrong);
    // 21 - 2 - 3 = 16.
    EXPECT_NEAR(game.timeLeft(), 16, 1e-6);
    EXPECT_TRUE(views.saw("countDown wrong -3"));
    EXPECT_EQ(game.listElementLabel(wrong), "rejected");
    views.onResultClose.invoke();
    // A wrong pick keeps the same round and the same wanted tag, so play resumes as soon as the
    // panel closes.
    EXPECT_EQ(game.state(), SpeedController::STATE_PLAY);  // no announcement
    tick(1);
    views.pick(RoundPick(catalogue, game, true));
    // 16 - 1 + 4 = 19.
    EXPECT_NEAR(game.timeLeft(), 19, 1e-6);
    views.onResultClose.invoke();
    // The "rejected" mark belongs to the round, so it is gone when the next one begins.
    EXPECT_EQ(game.listElementLabel(wrong), std::nullopt);

    tick(2.1);
    views.countDownEnd.invoke();
    tick(2);
    views.pick(RoundPick(catalogue, game, true));
    // 19 - 2 = 17.
    EXPECT_NEAR(game.timeLeft(), 17, 1e-6);  // the last round adds nothing
    EXPECT_TRUE(views.saw("countDown correct 0"));
    views.onResultClose.invoke();
    EXPECT_EQ(game.state(), SpeedController::STATE_RESULT);
    // After the last win the index equals the number of rounds.
    EXPECT_EQ(game.roundIndex(), 3);
    EXPECT_EQ(game.score(), 4);

    // The arbiter's result follows the controller's result state by about 5 s: it has not come
    // after 4.9 s and is there after 5.1 s.
    tick(4.9);
    EXPECT_FALSE(views.saw("showResult 4 23 29"));
    tick(0.2);
    EXPECT_TRUE(views.saw("showResult 4 23 29"));
    EXPECT_EQ(views.lines.front(), (ClientLine{"speedStartGame", "talk", true, std::nullopt}));
    EXPECT_EQ(views.lines.back(), (ClientLine{"speedSuccess", "", false, std::nullopt}));
}

// A finished game is scored by the time left, an unfinished one by the rounds won. With 6 s spent,
// 20 - 6 + 4 + 4 = 22 s remain and give 5.
TEST_F(Session, SpeedScoreTable) {
    struct Case {
        int roundsWon;
        double spent;  // seconds of play in the first round
        int score;
    };
    // Medium, three categories: 28 s in full. All won with 22, 12 or 10 s left; out of
    // time in the first, second or third round.
    const Case cases[] = {{3, 6, 5}, {3, 16, 4}, {3, 18, 3}, {0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
    for (const Case& c : cases) {
        begin(walkIn("speed", "medium", {"cake", "dress", "flower"}));
        SpeedController& game = Speed();
        tick(5.1);
        // A pass covers the announcement, the end of "ready", a correct pick and the closing of
        // its panel.
        for (int round = 0; round < c.roundsWon; ++round) {
            tick(2.1);
            views.countDownEnd.invoke();
            // Just the first round uses up time, so the time left follows from this one number.
            if (round == 0) tick(c.spent);
            views.pick(RoundPick(catalogue, game, true));
            views.onResultClose.invoke();
        }
        if (c.roundsWon < 3) {
            tick(2.1);
            views.countDownEnd.invoke();
            // 40 s is more than the full 28 s, so the clock runs out whatever the earlier rounds
            // added.
            tick(40);
            EXPECT_TRUE(views.saw("line speedOutOfTime  0 -"));
            EXPECT_EQ(views.speedHud.second, 0);
        }
        EXPECT_EQ(game.state(), SpeedController::STATE_RESULT);
        EXPECT_EQ(game.score(), c.score) << c.roundsWon << " " << c.spent;
        // Leaves before the delayed result appears. The tick then brings the arbiter back to idle,
        // and clearing the log keeps this case's lines out of the next one's checks.
        PlayArbiter::Get().exit();
        tick(1);
        views.calls.clear();
    }
}

// Time can run out through a penalty while the result panel is open; the game then ends when the
// panel closes and does not resume.
TEST_F(Session, SpeedTimeOutAtResumption) {
    begin(walkIn("speed", "hard", {"cake"}));  // 6 s, 5 s per wrong pick
    SpeedController& game = Speed();
    tick(5.1);
    tick(2.1);
    views.countDownEnd.invoke();
    tick(0.5);
    // 6 - 0.5 - 5 leaves 0.5 s, so play goes on after this pick.
    views.pick(RoundPick(catalogue, game, false));
    tick(0.1);
    views.pick(RoundPick(catalogue, game, false));  // ignored: the result panel shows
    views.onResultClose.invoke();
    views.pick(RoundPick(catalogue, game, false));
    // The second counted penalty gives 0.5 - 5 = -4.5. The clock itself may go below zero, but the
    // HUD shows 0.
    EXPECT_LE(game.timeLeft(), 0);
    tick(0.1);
    EXPECT_EQ(views.speedHud.second, 0);
    views.onResultClose.invoke();
    EXPECT_EQ(game.state(), SpeedController::STATE_RESULT);
    EXPECT_EQ(views.lines.back(), (ClientLine{"speedOutOfTime", "", false, std::nullopt}));
    EXPECT_EQ(game.score(), 0);
}

// Rewards, the client's removal and the return to the menu must each happen once, however many end
// signals arrive.
TEST_F(Session, VisitEndsOnce) {
    begin(walkIn("proposal", "easy", {"cake"}));
    ProposalController& game = Proposal();
    game.gotoCategory("cake");
    views.pick(catalogue.productWith("cake", game.getTagLikes("cake")));
    // Called while the result panel is open, so its continue button is still there to be pressed
    // below.
    game.finish();
    // The finish button and the last result's continue after the end: nothing.
    game.finish();
    game.productConfirmed(true);
    PlayArbiter::Get().gameOver();
    // Quit from the pause menu while the result shows, then Close.
    PlayArbiter::Get().exit();
    PlayArbiter::Get().exit();
    EXPECT_EQ(player.calls,
              (std::vector<std::string>{"xp 35", "cash 45 earned playReward", "delete walkin-1"}));
    EXPECT_EQ(player.walkIns, 9);
    EXPECT_TRUE(views.saw("hideResult"));
    // Long enough for the delayed menu entry, and for a second one if the repeated exit had
    // scheduled it.
    tick(1);
    EXPECT_EQ(views.only("enterMainMenu").size(), 1u);
}

// Each callback is fired again, or too late, to show that the game accepts it just in the state it
// was meant for.
TEST_F(Session, SpeedStepsOutOfTurnAreIgnored) {
    views.showSpeedTip = true;
    begin(walkIn("speed", "easy", {"cake", "dress"}));
    SpeedController& game = Speed();
    // The game waits for the tip.
    tick(6);
    EXPECT_TRUE(views.lines.empty());
    views.tipClose.invoke();
    views.tipClose.invoke();
    EXPECT_EQ(views.only("line speedStartGame").size(), 1u);
    tick(5.1);
    tick(2.1);
    views.countDownEnd.invoke();
    views.pick(RoundPick(catalogue, game, true));
    // A copy, so that both calls use the callback of this one panel whatever the recorder holds
    // afterwards.
    Callback close = views.onResultClose;
    close.invoke();
    close.invoke();  // a second continue skips no round
    // Two categories make two rounds, so after this win one round remains to be announced.
    EXPECT_EQ(game.roundIndex(), 1);
    views.countDownEnd.invoke();  // the old countdown's end, before the new one: ignored
    EXPECT_EQ(game.state(), SpeedController::STATE_ANNOUNCE);
}

// With one category the first correct pick wins the game, which schedules the result about 5 s
// later.
TEST_F(Session, QuitBeforeTheResultCancelsIt) {
    begin(walkIn("speed", "medium", {"cake"}));
    SpeedController& game = Speed();
    tick(5.1);
    tick(2.1);
    views.countDownEnd.invoke();
    views.pick(RoundPick(catalogue, game, true));
    views.onResultClose.invoke();
    ASSERT_EQ(game.state(), SpeedController::STATE_RESULT);
    // Quits 2 s into the delay and then runs 6 s more, well past the moment the result was due.
    tick(2);
    PlayArbiter::Get().exit();
    tick(6);
    EXPECT_TRUE(views.only("showResult").empty());
    // No XP or cash comes without the result, but the walk-in is still used up.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"delete walkin-1"}));
    EXPECT_TRUE(views.saw("enterMainMenu 1"));
}

// The tip can outlive its visit: closing it after the exit must neither start the game nor
// schedule a step.
TEST_F(Session, SpeedTipClosedAfterQuit) {
    views.showSpeedTip = true;
    begin(walkIn("speed", "easy", {"cake"}));
    PlayArbiter::Get().exit();
    views.tipClose.invoke();
    tick(10);
    EXPECT_TRUE(views.lines.empty());
    // Counts the delayed calls still queued under this name; 0 means that nothing is left to run
    // later.
    EXPECT_EQ(AsyncManager::Get().pendingCount("PlayFunction"), 0u);
}

// A refusal happens inside start(): no loading screen appears, the phase stays Idle, and the
// single view call carries the walk-in flag.
TEST_F(Session, RefusedVisits) {
    struct Case {
        const char* what;
        PlayClient client;
    };
    const Case cases[] = {
        {"no categories", walkIn("proposal", "easy", {})},
        {"unknown play type", walkIn("puzzle", "easy", {"cake"})},
        {"unknown difficulty", walkIn("speed", "extreme", {"cake"})},
    };
    for (const Case& c : cases) {
        views.calls.clear();
        PlayPipe::Get().setClient(c.client);
        PlayArbiter::Get().start();
        EXPECT_FALSE(PlayArbiter::Get().isInPlay()) << c.what;
        EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Idle) << c.what;
        EXPECT_EQ(views.calls, (std::vector<std::string>{"showRefused 1"})) << c.what;
        // Errors add up over the cases, so the newest entry is the one to read.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("visit refused"), std::string::npos) << errors.back();
    }
    // A warning only: the program goes on.
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

// The package is held back so that the visit is still loading when the restart comes.
TEST_F(Session, RestartClearsInPlay) {
    loader.packagesLoaded = false;
    PlayPipe::Get().setClient(walkIn("proposal", "easy", {"cake"}));
    PlayArbiter::Get().start();
    PlayArbiter::Get().start();  // a double tap starts one load
    EXPECT_EQ(views.only("showLoading").size(), 1u);
    ASSERT_TRUE(PlayArbiter::Get().isInPlay());
    PlayArbiter::Get().onRestart();
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    // The first load's callback is still in the loader's waiting list, so begin() can deliver it
    // during the second load, which must reach play all the same.
    loader.packagesLoaded = true;
    begin(walkIn("proposal", "easy", {"cake"}));
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
}

// The package is held back at first, which shows that it is the one file the proposal load waits
// for.
TEST_F(Session, ProposalLoadWaitsForNoThumbnail) {
    loader.packagesLoaded = false;
    PlayPipe::Get().setClient(walkIn("proposal", "easy", {"cake"}));
    PlayArbiter::Get().start();
    tick(1);
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Loading);
    ASSERT_EQ(loader.waiting.size(), 1u);  // the character package only
    loader.arriveAll();
    // Ticks without calling arriveAll(), so any thumbnails requested meanwhile stay undelivered
    // and play has to begin without them.
    for (int i = 0; i < 200 && PlayArbiter::Get().phase() == PlayArbiter::Phase::Loading; ++i)
        tick();
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
    // The thumbnails follow in the background.
    EXPECT_EQ(views.only("showHud").size(), 1u);
    const auto thumbs =
        std::count_if(loader.requested.begin(), loader.requested.end(),
                      [](const std::string& r) { return r.rfind("thumb ", 0) == 0; });
    // One category has eight products, and each thumbnail was requested once.
    EXPECT_EQ(thumbs, 8);
}

// The package callback runs at once here, so the waiting list holds thumbnails alone: three
// categories of eight make 24.
TEST_F(Session, SpeedLoadWaitsForEveryThumbnail) {
    PlayPipe::Get().setClient(walkIn("speed", "medium", {"cake", "dress", "flower"}));
    PlayArbiter::Get().start();
    // Every product of every category, not only the ten a round shows.
    EXPECT_EQ(loader.waiting.size(), 24u);
    // Drops one callback, so that file does not arrive. With 23 of 24 delivered, the load must
    // still be waiting after 2 s.
    loader.waiting.pop_back();
    loader.arriveAll();
    tick(2);
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Loading);
    EXPECT_TRUE(views.saw("showLoading"));
    EXPECT_FALSE(views.saw("hideLoading"));
}

}  // namespace
}  // namespace tulvane::testing
