/*
 * Stands in for the catalogue, player records, file loader and screens around a play visit, so
 * that tests can run whole visits in memory. The fixture hands these fakes to PlayArbiter, passing
 * the one view recorder for its three view interfaces. Play code then calls the fakes, which
 * answer from plain maps and log what reached them, and keep callbacks until the test fires them.
 * Time moves through tick() alone, which steps the game loop that also runs the delayed calls. A
 * test sets its flags on the fakes first, then calls begin(), acts through the controller or the
 * stored callbacks, and reads the logs.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "data/Balance.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/math/GameMath.h"
#include "play/PlayArbiter.h"
#include "play/PlayCatalogue.h"
#include "play/PlayPipe.h"
#include "play/PlayPlayer.h"
#include "play/PlayRewardData.h"
#include "play/PlaySessionViews.h"
#include "play/load/PlayAssetLoader.h"
#include "play/proposal/ProposalViews.h"
#include "play/speed/SpeedViews.h"

namespace tulvane::testing {

// A catalogue by hand: per category three slots of two tags each ("<c>.<slot><n>"),
// and one product for each of the eight combinations, so that whatever the draws, a
// product exists for every mix of wished and other tags.
class FakeCatalogue final : public PlayCatalogue {
public:
    // The position in this array is also the slot number taken by tag() and the bit number in a
    // product's mask, so the order here shapes ids and tags alike.
    static constexpr const char* kSlots[3] = {"colour", "shape", "season"};

    // Bit s of the mask picks the tag number in slot s. Mask 5 is binary 101, so "cake-5" carries
    // cake.colour1, cake.shape0 and cake.season1. Call it once per category: a second call would
    // append the same eight ids again.
    void addCategory(const std::string& category) {
        for (int mask = 0; mask < 8; ++mask) {
            std::vector<std::string> tags;
            for (int s = 0; s < 3; ++s) tags.push_back(tag(category, s, (mask >> s) & 1));
            const std::string id = category + "-" + std::to_string(mask);
            products[category].push_back(id);
            productTags[id] = tags;
        }
        // Registers the six tags by slot. slotOf() and tagExcluded() read this map, so a tag that
        // is not entered here counts as excluded and has no slot.
        for (int s = 0; s < 3; ++s) {
            for (int n = 0; n < 2; ++n) slots[tag(category, s, n)] = kSlots[s];
        }
    }
    // n must stay a single digit, 0 or 1, because otherOf() rewrites just the last character.
    static std::string tag(const std::string& category, int slot, int n) {
        return category + "." + kSlots[slot] + std::to_string(n);
    }
    // The other tag of the same slot.
    static std::string otherOf(const std::string& tag) {
        // "cake.shape0" becomes "cake.shape1" and back again. The tag must not be empty, since
        // back() needs a character.
        std::string other = tag;
        other.back() = other.back() == '0' ? '1' : '0';
        return other;
    }
    // The product carrying exactly these tags, in any order.
    std::string productWith(const std::string& category, std::vector<std::string> tags) const {
        // Both tag lists are sorted copies, so the comparison ignores order while the stored lists
        // keep theirs.
        std::sort(tags.begin(), tags.end());
        // at() throws for a category that was not added, whereas productsOf() answers with an
        // empty list.
        for (const std::string& id : products.at(category)) {
            std::vector<std::string> own = productTags.at(id);
            std::sort(own.begin(), own.end());
            if (own == tags) return id;
        }
        // An empty id means that no product has exactly this set, for example when two of the tags
        // belong to the same slot.
        return {};
    }

    std::vector<std::string> productsOf(const std::string& category) override {
        const auto found = products.find(category);
        return found == products.end() ? std::vector<std::string>{} : found->second;
    }
    std::vector<std::string> tagsOf(const std::string& product) override {
        const auto found = productTags.find(product);
        return found == productTags.end() ? std::vector<std::string>{} : found->second;
    }
    std::optional<std::string> slotOf(const std::string& tag) override {
        const auto found = slots.find(tag);
        if (found == slots.end()) return std::nullopt;
        return found->second;
    }
    // The second argument plays no part: a tag is excluded when addCategory() did not create it,
    // so the wishes and products of these categories are not filtered.
    bool tagExcluded(const std::string& tag, const std::string&) override {
        return !slots.count(tag);
    }
    std::vector<std::string> slotsOf(const std::string&, const std::string&) override {
        return {kSlots[0], kSlots[1], kSlots[2]};
    }
    // Draws between the two tags of the slot, so wishes can differ from run to run. Tests
    // therefore ask the controller for its wishes and build the matching product from them. An
    // unknown slot name gives no tag.
    std::optional<std::string> randomTag(const std::string&, const std::string& category,
                                         const std::string& slot) override {
        for (int s = 0; s < 3; ++s) {
            if (slot == kSlots[s]) return tag(category, s, GameMath::RandRangeInt(1));
        }
        return std::nullopt;
    }

    std::map<std::string, std::vector<std::string>> products;
    // Tags by product id, in slot order: colour, shape, season.
    std::map<std::string, std::vector<std::string>> productTags;
    std::map<std::string, std::string> slots;
};

// The player's records as play changes them, with the level rule of the game.
class FakePlayer final : public PlayPlayer {
public:
    // An unplayed step reads as 0, so a first pass with any positive score counts as a new best.
    std::int32_t storyScore(std::int32_t position) override {
        const auto found = story.find(position);
        return found == story.end() ? 0 : found->second;
    }
    // Stores a strictly better score and marks the step as just finished; an equal or lower score
    // changes neither.
    void completeStoryStep(std::int32_t position, std::int32_t score) override {
        if (score > storyScore(position)) {
            story[position] = score;
            PlayPipe::Get().setJustFinishedStep(position);
        }
        // Stands outside the check for a new best on purpose of the rule: passing the last step
        // with 3 after an earlier 5 still finishes the location, while a score of 0 does not.
        if (position == lastStepOfLocation && score > 0) PlayPipe::Get().setJustFinishedLocation(1);
    }
    // XP is kept as progress within the current level. The loop takes off the current level's
    // threshold before raising the level: with a threshold of 25 at level 1, a gain of 60 leaves
    // level 2 with 35. A large gain can cross several levels.
    void adjustXp(std::int32_t amount) override {
        calls.push_back("xp " + std::to_string(amount));
        xp += amount;
        while (xp >= Balance::GetPlayerXPToNext(level)) xp -= Balance::GetPlayerXPToNext(level++);
    }
    // The log entry reads "cash 29 earned playReward", or "cash 29 playReward" when the money is
    // not earned; tests compare this text exactly.
    void addCash(std::int32_t amount, bool earned, const std::string& name) override {
        calls.push_back("cash " + std::to_string(amount) + (earned ? " earned " : " ") + name);
        cash += amount;
    }
    // Counts a walk-in down for whatever client it is given, so the caller has to leave story
    // clients out.
    void deleteClient(const PlayClient& client) override {
        calls.push_back("delete " + client.id);
        --walkIns;
    }

    std::int32_t level = 1, xp = 0, cash = 0, walkIns = 10;
    // Story position whose passing finishes the location; storyClient(2) plays it.
    std::int32_t lastStepOfLocation = 2;
    std::map<std::int32_t, std::int32_t> story;
    // Changes to XP, cash and clients in the order they came. Story scores are not logged here but
    // kept in the story map.
    std::vector<std::string> calls;
};

// Files that arrive when the test says so.
class FakeLoader final : public PlayAssetLoader {
public:
    // With packagesLoaded set, the callback runs inside this call, before the caller gets control
    // back; otherwise it waits for arriveAll().
    void loadPackage(const std::string& key, const std::string&,
                     std::function<void()> done) override {
        requested.push_back("package " + key);
        if (packagesLoaded)
            done();
        else
            waiting.push_back(std::move(done));
    }
    // Thumbnails wait for arriveAll() whatever packagesLoaded says, which lets a test tell a load
    // that needs them from one that does not.
    void loadThumbnail(const std::string& product, std::function<void()> done) override {
        requested.push_back("thumb " + product);
        waiting.push_back(std::move(done));
    }
    void start() override {}
    double progress() override { return 1; }
    void arriveAll() {
        // The list is moved out before the callbacks run, because a callback may request more
        // files. Those land in the emptied list and wait for the next arriveAll(), and the loop's
        // own vector does not change under it.
        auto now = std::move(waiting);
        waiting.clear();
        for (auto& done : now) done();
    }

    // Set it to false before start() to hold a visit in its loading phase.
    bool packagesLoaded = true;
    std::vector<std::string> requested;
    std::vector<std::function<void()>> waiting;
};

// Every view call as one line of text, in order; client lines as
// "line <type> <reaction> <interrupt> <category>".
class RecordingViews final : public PlaySessionViews, public ProposalViews, public SpeedViews {
public:
    // Keeps the line twice: as a value for comparing whole conversations, and as text so that its
    // place among the other view calls can be checked.
    void talkQuote(const ClientLine& line) override {
        lines.push_back(line);
        // An absent category prints as "-", and an empty reaction leaves two spaces in a row, as
        // in "line speedOutOfTime  0 -".
        log("line " + line.quoteType + " " + line.reaction + " " + (line.interrupt ? "1" : "0") +
            " " + line.category.value_or("-"));
    }
    // Session.
    void hideMenuHud() override { log("hideMenuHud"); }
    void showLoading(NewLoadController&) override { log("showLoading"); }
    void hideLoading() override { log("hideLoading"); }
    void showClient(const std::string& asset) override { log("showClient " + asset); }
    void hideClient() override { log("hideClient"); }
    void showHud() override { log("showHud"); }
    void hideHud() override { log("hideHud"); }
    // The numbers are score, XP and cash, so "showResult 4 23 29" means score 4 with 23 XP and 29
    // cash.
    void showResult(const PlayRewardData& r) override {
        log("showResult " + std::to_string(r.score) + " " + std::to_string(r.xp) + " " +
            std::to_string(r.cash));
    }
    void hideResult() override { log("hideResult"); }
    // Goes to its own list and not into calls, so disposing images does not disturb comparisons of
    // the call log.
    void disposeProductImage(const std::string& product) override { disposed.push_back(product); }
    void showEndCutscene() override { log("showEndCutscene"); }
    void enterMainMenu(bool walkIn) override {
        log(std::string("enterMainMenu ") + (walkIn ? "1" : "0"));
    }
    void showRefused(bool walkIn) override {
        log(std::string("showRefused ") + (walkIn ? "1" : "0"));
    }
    // Proposal.
    void setupList() override { log("setupList"); }
    void showList() override { log("showList"); }
    void hideList() override { log("hideList"); }
    void updateList(const std::optional<std::string>& c) override {
        log("updateList " + c.value_or("-"));
    }
    void setupShop(const std::string& c, const std::vector<std::string>& products,
                   Callback select) override {
        log("setupShop " + c);
        // The speed game's setupProductList() fills the same two members, so pick() and
        // shopProducts serve both games and hold what was set up last.
        shopProducts = products;
        onSelect = std::move(select);
    }
    void showShop() override { log("showShop"); }
    void hideShop() override { log("hideShop"); }
    void updateShop() override { log("updateShop"); }
    void setupProductResult(const std::string&, const std::string& p, std::int32_t score) override {
        log("setupProductResult " + p + " " + std::to_string(score));
    }
    void showProductResult() override { log("showProductResult"); }
    void hideProductResult() override { log("hideProductResult"); }
    void setupBottomHud(const std::string& c) override { log("setupBottomHud " + c); }
    void showBottomHud() override { log("showBottomHud"); }
    void hideBottomHud() override { log("hideBottomHud"); }
    void updateBottomHudItem() override { log("updateBottomHudItem"); }
    void setupClientLike(const std::string& c) override { log("setupClientLike " + c); }
    void showClientLike() override { log("showClientLike"); }
    void hideClientLike() override { log("hideClientLike"); }
    void updateClientLike() override { log("updateClientLike"); }
    void updateProposals() override { log("updateProposals"); }
    void showOutOfProposals() override { log("showOutOfProposals"); }
    void checkShowProposalTip() override { log("checkShowProposalTip"); }
    // Speed.
    void setupProductList(const std::string& c, const std::vector<std::string>& products,
                          Callback select) override {
        log("setupProductList " + c);
        shopProducts = products;
        onSelect = std::move(select);
    }
    void showProductList() override { log("showProductList"); }
    void hideProductList() override { log("hideProductList"); }
    void updateProductList() override { log("updateProductList"); }
    void showCountDown(const std::string& anim, Callback onEnd, double seconds) override {
        // The cast drops fractions toward zero; a penalty shows as a negative number, as in
        // "countDown wrong -3".
        log("countDown " + anim + " " + std::to_string(static_cast<int>(seconds)));
        // Nothing counts down here: the countdown ends when the test invokes countDownEnd.
        countDownEnd = std::move(onEnd);
    }
    void hideCountDown() override { log("hideCountDown"); }
    void showHint() override { log("showHint"); }
    void hideHint() override { log("hideHint"); }
    void setupHint(const std::string& c, const std::string& tag) override {
        log("setupHint " + c + " " + tag);
    }
    void showProductResults(const std::string&, const std::string& p, Callback onClose) override {
        log("showProductResults " + p);
        onResultClose = std::move(onClose);
    }
    void hideProductResults() override { log("hideProductResults"); }
    void updateSpeed(std::int32_t round, std::int32_t seconds) override {
        // Overwritten at each update and left out of calls, so tests see the latest round and
        // seconds without a log entry per update.
        speedHud = {round, seconds};
    }
    bool checkShowSpeedTip(Callback onClose) override {
        // The callback is kept even when no tip is shown. Returning true tells the game to wait
        // until tipClose is invoked.
        tipClose = std::move(onClose);
        return showSpeedTip;
    }

    void log(const std::string& entry) { calls.push_back(entry); }
    // Matches a whole entry, so arguments have to be spelled out; use only() to search by the
    // beginning of an entry.
    bool saw(const std::string& entry) const {
        return std::find(calls.begin(), calls.end(), entry) != calls.end();
    }
    // The calls that begin with the prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> kept;
        for (const std::string& c : calls) {
            // rfind with start position 0 can match at the very beginning alone, which makes it a
            // prefix test.
            if (c.rfind(prefix, 0) == 0) kept.push_back(c);
        }
        return kept;
    }
    // Acts as a tap on a product. A shop or product list must have been set up first, and the
    // controller decides whether the pick counts in its present state.
    void pick(const std::string& product) { onSelect.invoke(Value(product)); }

    std::vector<std::string> calls;
    std::vector<ClientLine> lines;
    std::vector<std::string> disposed;
    std::vector<std::string> shopProducts;
    // The last callback received for each action. They stay set after their panel closes, so tests
    // can also fire them late or twice.
    Callback onSelect, countDownEnd, onResultClose, tipClose;
    std::pair<std::int32_t, std::int32_t> speedHud{0, 0};
    // Read when the speed game asks about its tip, so it has to be set before begin().
    bool showSpeedTip = false;
};

// A visit on the fake platform: the frame loop driven by hand in steps of 0.1 s, the
// delayed calls on it, and the session owner set up with the fakes.
class PlayTest : public CoreTest {
protected:
    static constexpr double kTick = 0.1;

    // The base fixture comes first. AsyncManager must be on the game loop before a visit starts,
    // or the delayed steps would not advance with tick().
    void SetUp() override {
        CoreTest::SetUp();
        AsyncManager::Get().addToGameLoop();
        catalogue.addCategory("cake");
        catalogue.addCategory("dress");
        catalogue.addCategory("flower");
        PlayArbiter::Get().setup({&views, &views, &views, &player, &catalogue, &loader});
    }

    static PlayClient walkIn(const std::string& playType, const std::string& difficulty,
                             std::vector<std::string> categories) {
        PlayClient client;
        client.id = "walkin-1";
        client.type = "bride";
        client.asset = "brideChar";
        client.isWalkIn = true;
        client.playType = playType;
        client.playDifficulty = difficulty;
        client.categories = std::move(categories);
        return client;
    }
    // Built from a walk-in so that the two differ in just the id, the walk-in flag and the map
    // position.
    static PlayClient storyClient(std::int32_t position) {
        PlayClient client = walkIn("proposal", "easy", {"cake"});
        client.id = "story";
        client.isWalkIn = false;
        client.mapPosition = position;
        return client;
    }

    // Hands the client over and runs the load until play has begun.
    void begin(const PlayClient& client) {
        PlayPipe::Get().setClient(client);
        PlayArbiter::Get().start();
        // Files requested during one tick arrive at the start of the next pass. The limit of 200
        // passes, 20 s of game time, keeps a stuck load from hanging the test; callers check the
        // phase themselves. A refused visit is not in Loading, so the loop is skipped.
        for (int i = 0; i < 200 && PlayArbiter::Get().phase() == PlayArbiter::Phase::Loading; ++i) {
            loader.arriveAll();
            tick();
        }
    }
    void tick(double seconds = kTick) {
        // Adding 0.5 rounds to the nearest step: 0.7 / 0.1 comes out just below 7 in floating
        // point and would otherwise be cut to 6 steps. tick(0) runs none.
        const int steps = static_cast<int>(seconds / kTick + 0.5);
        for (int i = 0; i < steps; ++i) GameLoop::Get().update(kTick);
    }

    FakeCatalogue catalogue;
    FakePlayer player;
    FakeLoader loader;
    RecordingViews views;
};

}  // namespace tulvane::testing
