/*
 * Runs a visit as a loop of list, shop and result panels. start() draws the offered products and
 * the wishes per category; gotoCategory() opens one category, selectItem() has evaluateItem()
 * score a product, and productConfirmed() leads back to the shop, to the list or to the end.
 * Progress is kept in categories_, one CategoryPlay per category, and the getters read it from
 * there. getScore() turns the best product of each category into the result of the visit.
 */
#include "play/proposal/ProposalController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/core/datatypes/Value.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/ArrayUtil.h"
#include "play/PlayBalance.h"
#include "play/PlayCatalogue.h"
#include "play/proposal/ProposalViews.h"

namespace tulvane {

namespace {

Value ListOfTexts(const std::vector<std::string>& texts) {
    Value list = Value::NewList();
    for (const std::string& text : texts) list.push(text);
    return list;
}

std::vector<std::string> TextsOf(const Value& list) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.size(); ++i) texts.push_back(list.at(i).asText());
    return texts;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

ProposalController::ProposalController(PlayClient client, PlayCatalogue& catalogue,
                                       ProposalViews& views, std::function<void()> gameOver)
    : BasePlayController(std::move(client), catalogue),
      views_(views),
      gameOver_(std::move(gameOver)) {
    states_.addState(STATE_NONE);
    // The hooks run on entering and on leaving, with the frame hook in the middle left empty, so a
    // change of state swaps the panels. The bottom bar and the wishes panel stay up across shop
    // and result and are therefore shown and hidden by hand.
    states_.addState(STATE_LIST, Callback::Keyed(this, [this] { views_.showList(); }), nullptr,
                     Callback::Keyed(this, [this] { views_.hideList(); }));
    states_.addState(STATE_SHOP, Callback::Keyed(this, [this] { views_.showShop(); }), nullptr,
                     Callback::Keyed(this, [this] { views_.hideShop(); }));
    states_.addState(STATE_RESULT, Callback::Keyed(this, [this] { views_.showProductResult(); }),
                     nullptr, Callback::Keyed(this, [this] { views_.hideProductResult(); }));
    states_.addState(STATE_FINAL);
    // finish() compares the state with this one to tell that the game has not started, so it has
    // to be set before anyone can call in.
    states_.setState(STATE_NONE);
}

void ProposalController::start() {
    startingProposals_ =
        PlayBalance::ProposalStartingProposals(client().playDifficulty, categoryCount());
    proposalsLeft_ = startingProposals_;
    // Every category is drawn before the list is set up, so offers and wishes are in place when
    // the views ask for them.
    for (const std::string& category : client().categories) setupCategory(category);
    views_.checkShowProposalTip();
    views_.setupList();
    states_.setState(STATE_LIST);
    say("proposalListStart", "talk", true);
}

void ProposalController::setupCategory(const std::string& category) {
    CategoryPlay& play = categories_[category];
    // A fresh entry drops the scores, revealed wishes and best product of an earlier setup.
    play = CategoryPlay{};
    play.offered = drawOffered(category);
    // The favourite comes from the offered products, after the cut to the limit, because its tags
    // give the first wishes. Picked from the whole category, it could leave the client wishing for
    // tags that no product on show carries.
    const Value favourite = ArrayUtil::GetRandomElement(ListOfTexts(play.offered));
    // With nothing on offer the draw gives no text. The category then stays without wishes and
    // counts as 0 in getScore().
    if (!favourite.isText()) {
        Debug::Warning("proposal category without products: " + category);
        return;
    }
    play.wishes = drawWishes(category, favourite.asText());
}

std::vector<std::string> ProposalController::drawOffered(const std::string& category) {
    const Value products = ListOfTexts(catalogue().productsOf(category));
    ArrayUtil::RandomizeArray(products);
    std::vector<std::string> offered = TextsOf(products);
    // The count is raised to 0 before the cast, since a negative number would become a huge size_t
    // and keep everything. The cut follows the shuffle so that each product has a chance: of 20
    // products with a limit of 12, the first 12 in shuffled order stay, while 8 products would all
    // stay.
    const auto limit = static_cast<std::size_t>(
        std::max(0, PlayBalance::ProposalNumProducts(client().playDifficulty)));
    if (offered.size() > limit) offered.resize(limit);
    return offered;
}

// Fills the wishes in two passes, with one wish per slot at most. The favourite's own tags come
// first, in random order; if they don't reach the maximum, random tags from unused slots of the
// category fill the rest. Example with a maximum of three: the favourite has two tags in one slot
// and one in another, which gives two wishes, and a third slot supplies the last.
std::vector<std::string> ProposalController::drawWishes(const std::string& category,
                                                        const std::string& favourite) {
    const auto max = static_cast<std::size_t>(PlayBalance::PROPOSAL_MAX_LIKES);
    std::vector<std::string> wishes;
    std::set<std::string> usedSlots;
    const Value tags = ListOfTexts(catalogue().tagsOf(favourite));
    ArrayUtil::RandomizeArray(tags);
    for (const std::string& tag : TextsOf(tags)) {
        if (wishes.size() >= max) break;
        const std::optional<std::string> slot = catalogue().slotOf(tag);
        // Two wishes in one slot would work against each other in ScoreData: a product that met
        // one of them but not the other would gain a point and lose it again.
        if (!slot || usedSlots.count(*slot) || catalogue().tagExcluded(tag, GAME_TYPE)) continue;
        wishes.push_back(tag);
        usedSlots.insert(*slot);
    }
    if (wishes.size() < max) {
        const Value slots = ListOfTexts(catalogue().slotsOf(category, GAME_TYPE));
        ArrayUtil::RandomizeArray(slots);
        // One pass over the category's slots: a slot without a usable tag gives none on a
        // second look either, so a category short of slots ends with fewer wishes.
        for (std::vector<std::string> left = TextsOf(slots); wishes.size() < max && !left.empty();
             left.pop_back()) {
            const std::string& slot = left.back();
            // A continue still runs the loop's pop_back(), so the slot is used up and the loop
            // comes to an end. The reference points into the vector and holds until that pop.
            if (usedSlots.count(slot)) continue;
            const std::optional<std::string> tag = catalogue().randomTag(GAME_TYPE, category, slot);
            if (!tag) continue;
            wishes.push_back(*tag);
            usedSlots.insert(slot);
        }
    }
    if (wishes.size() < max)
        Debug::Warning("proposal category with fewer than three wishes: " + category);
    return wishes;
}

void ProposalController::gotoCategory(const std::string& category) {
    if (over_ || state() != STATE_LIST || !categories_.count(category)) return;
    current_ = category;
    views_.setupBottomHud(category);
    views_.setupClientLike(category);
    views_.setupShop(category, categories_[category].offered,
                     Callback::Keyed(this, [this](std::string product) { selectItem(product); }));
    views_.showBottomHud();
    views_.showClientLike();
    say("proposalShopStart", "talk", false, category);
    // The state changes last, because its enter hook shows the shop panel, which setupShop() must
    // have filled by then.
    states_.setState(STATE_SHOP);
}

void ProposalController::selectItem(const std::string& product) {
    if (over_ || state() != STATE_SHOP || !current_) return;
    const std::string category = *current_;
    // A product that has been scored can be opened again with no proposals left, since that costs
    // nothing; a new one is turned away and the shop stays open.
    if (proposalsLeft_ <= 0 && !hasItemProgress(category, product)) {
        views_.showOutOfProposals();
        return;
    }
    const std::int32_t score = evaluateItem(category, product);
    // By now evaluateItem() may have changed the count, the revealed wishes and the best product,
    // so the views are refreshed after it and before the result state shows its panel.
    views_.setupProductResult(category, product, score);
    views_.updateBottomHudItem();
    views_.updateClientLike();
    views_.updateShop();
    views_.updateProposals();
    sayScore(score);
    states_.setState(STATE_RESULT);
}

std::int32_t ProposalController::evaluateItem(const std::string& category,
                                              const std::string& product) {
    CategoryPlay& play = categories_[category];
    auto entry = play.scores.find(product);
    if (entry == play.scores.end()) {
        entry = play.scores.emplace(product, ScoreData{}).first;
        entry->second.evaluateItem(catalogue().tagsOf(product), play.wishes, catalogue());
        // A first proposal reveals something as long as a wish is still hidden. Met wishes are
        // revealed first; if all of them were known, or none was met, the hint gives one away.
        // Example: a product meets just the first wish, which is known already, so the hint
        // reveals the next hidden one.
        bool revealed = false;
        for (const std::string& wish : entry->second.met()) {
            if (isTagKnown(category, wish)) continue;
            setTagKnown(category, wish);
            revealed = true;
        }
        if (!revealed) giveKnowledgeHint(category);
        --proposalsLeft_;
    }
    const std::int32_t score = entry->second.score();
    // A tie goes to the product looked at last: a second product with 3 replaces the first, and
    // opening the first again takes the place back. With no best yet the bar is 0, so even a
    // product scoring 0 becomes the best.
    if (score >= getBestItemScore(category)) setBestItem(category, product);
    return score;
}

void ProposalController::productConfirmed(bool perfect) {
    if (over_ || state() != STATE_RESULT) return;
    // The count is tested before `perfect`, so the last proposal ends the game even when its
    // product is perfect. Confirming a product opened again with none left ends it too.
    if (proposalsLeft_ <= 0) {
        endGame();
        return;
    }
    if (perfect) {
        returnToList();
        return;
    }
    say("proposalShopOngoing", "talk", false);
    states_.setState(STATE_SHOP);
}

void ProposalController::returnToList() {
    if (over_ || (state() != STATE_SHOP && state() != STATE_RESULT)) return;
    views_.hideBottomHud();
    views_.hideClientLike();
    // The list needs the category just left, so it is told before current_ is cleared.
    views_.updateList(current_);
    current_.reset();
    sayReturn();
    states_.setState(STATE_LIST);
}

void ProposalController::finish() {
    if (over_ || state() == STATE_NONE) return;
    endGame();
}

void ProposalController::endGame() {
    // Set before the callback runs, so that a call back into the game from there, such as
    // finish(), is ignored and the game can't end twice.
    over_ = true;
    if (gameOver_) gameOver_();
}

// Tests neither over_ nor the state, so it works in mid-game as well as after the end. Setting
// over_ first shuts out the player's entry points while the panels close.
void ProposalController::exit() {
    over_ = true;
    views_.hideBottomHud();
    views_.hideClientLike();
    views_.hideShop();
    views_.hideProductResult();
    states_.setState(STATE_NONE);
    BasePlayController::exit();
}

// Scores 1 and 2 share one line, while 3 and 4 share another and differ in the reaction alone;
// what is left for the last line is 5.
void ProposalController::sayScore(std::int32_t score) {
    const std::optional<std::string> category = current_;
    if (score <= 0) return say("proposalResultFail", "unimpressed", true, category);
    if (score <= 2) return say("proposalResultOK", "excitedSome", true, category);
    if (score == 3) return say("proposalResultGood", "excitedSome", true, category);
    if (score == 4) return say("proposalResultGood", "excitedTooMuch", true, category);
    say("proposalResultPerfect", "excitedTooMuch", true, category);
}

void ProposalController::sayReturn() {
    if (isPerfect()) return say("proposalListOngoingPerfect", "excitedTooMuch", false);
    // The share is what remains of the starting count. With 8 at the start, 4 left is 0.5 and
    // still early, 3 left is 0.375 and the middle, 0 left is done. A count of 0 at the start also
    // ends up as done instead of dividing by zero.
    const double share =
        startingProposals_ > 0 ? static_cast<double>(proposalsLeft_) / startingProposals_ : 0;
    if (share >= 0.5) return say("proposalListOngoingEarly", "talk", false);
    if (share > 0) return say("proposalListOngoingMiddle", "talk", false);
    say("proposalListOngoingDone", "talk", false);
}

void ProposalController::say(const std::string& type, const std::string& reaction, bool interrupt,
                             const std::optional<std::string>& category) {
    views_.talkQuote(ClientLine{type, reaction, interrupt, category});
}

std::int32_t ProposalController::getScore() const {
    if (client().categories.empty()) return 0;
    std::int32_t sum = 0;
    for (const std::string& category : client().categories) sum += getBestItemScore(category);
    // Divides by all of the client's categories, so one without a proposal pulls the mean down: 5,
    // 5 and none give 10 / 3 = 3.33, which becomes 3. Halves go up: 5 and 4 give 4.5, which
    // becomes 5.
    const double mean = static_cast<double>(sum) / static_cast<double>(client().categories.size());
    return static_cast<std::int32_t>(std::floor(mean + 0.5));
}

bool ProposalController::isPerfect() const {
    return std::all_of(client().categories.begin(), client().categories.end(),
                       [this](const std::string& c) { return getBestItemScore(c) >= 5; });
}

const ProposalController::CategoryPlay* ProposalController::find(
    const std::string& category) const {
    // Looks up without inserting. operator[] would create an empty entry for an unknown name, and
    // gotoCategory() would then accept that name as a category.
    const auto entry = categories_.find(category);
    return entry == categories_.end() ? nullptr : &entry->second;
}

std::vector<std::string> ProposalController::getTagLikes(const std::string& category) const {
    const CategoryPlay* play = find(category);
    return play ? play->wishes : std::vector<std::string>{};
}

bool ProposalController::isTagLiked(const std::string& category, const std::string& tag) const {
    return Contains(getTagLikes(category), tag);
}

bool ProposalController::isTagKnown(const std::string& category, const std::string& tag) const {
    const CategoryPlay* play = find(category);
    return play && play->revealed.count(tag) > 0;
}

bool ProposalController::hasItemProgress(const std::string& category,
                                         const std::string& product) const {
    const CategoryPlay* play = find(category);
    return play && play->scores.count(product) > 0;
}

std::int32_t ProposalController::getItemScore(const std::string& category,
                                              const std::string& product) const {
    const CategoryPlay* play = find(category);
    if (!play) return 0;
    const auto entry = play->scores.find(product);
    return entry == play->scores.end() ? 0 : entry->second.score();
}

std::optional<std::string> ProposalController::getBestItem(const std::string& category) const {
    const CategoryPlay* play = find(category);
    return play ? play->best : std::nullopt;
}

std::int32_t ProposalController::getBestItemScore(const std::string& category) const {
    const std::optional<std::string> best = getBestItem(category);
    return best ? getItemScore(category, *best) : 0;
}

std::string ProposalController::getItemFrame(const std::string& category,
                                             const std::string& product) const {
    const std::int32_t score = getItemScore(category, product);
    // A product without a score also reads 0 and lands here, so a caller that wants to tell the
    // two apart has to ask hasItemProgress() first. From 5 on the answer is "perfect" whether or
    // not the product is the category's best.
    if (score <= 0) return "rejected";
    if (score >= 5) return "perfect";
    if (getBestItem(category) == product) return "favorite";
    return "liked";
}

std::vector<std::string> ProposalController::offeredProducts(const std::string& category) const {
    const CategoryPlay* play = find(category);
    return play ? play->offered : std::vector<std::string>{};
}

std::optional<std::string> ProposalController::listElementLabel(const std::string& product) const {
    // The cell shows the product in its own category.
    for (const auto& [category, play] : categories_) {
        // Categories are walked in key order, and the first one that both offers the product and
        // has scored it answers. An untried product gets no label instead of "rejected".
        if (Contains(play.offered, product) && hasItemProgress(category, product))
            return getItemFrame(category, product);
    }
    return std::nullopt;
}

void ProposalController::setTagKnown(const std::string& category, const std::string& tag) {
    categories_[category].revealed.insert(tag);
}

void ProposalController::giveKnowledgeHint(const std::string& category) {
    CategoryPlay& play = categories_[category];
    // Reveals the first hidden wish in the order they were drawn, and does nothing once all are
    // known.
    for (const std::string& wish : play.wishes) {
        if (play.revealed.count(wish)) continue;
        play.revealed.insert(wish);
        return;
    }
}

void ProposalController::setBestItem(const std::string& category, const std::string& product) {
    categories_[category].best = product;
}

}  // namespace tulvane
