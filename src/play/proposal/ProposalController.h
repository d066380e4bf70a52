#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/state/SimpleStateManager.h"
#include "play/BasePlayController.h"
#include "play/proposal/ScoreData.h"

namespace tulvane {

class ProposalViews;

// The proposal game: per category the client wishes for three tags of three slots; the
// player proposes products from a shuffled selection, each first proposal costs one of
// the visit's proposals and reveals wishes, and the best product of each category
// counts. Entry points arriving in a state that does not take them are ignored, and
// nothing but `exit` is taken once the game is over.
class ProposalController final : public BasePlayController {
public:
    static inline const std::string GAME_TYPE = "proposal";
    static inline const std::string STATE_NONE = "none";
    static inline const std::string STATE_LIST = "list";
    static inline const std::string STATE_SHOP = "shop";
    static inline const std::string STATE_RESULT = "result";
    static inline const std::string STATE_FINAL = "final";

    ProposalController(PlayClient client, PlayCatalogue& catalogue, ProposalViews& views,
                       std::function<void()> gameOver);

    void start() override;
    void exit() override;
    std::optional<std::string> listElementLabel(const std::string& product) const override;

    void gotoCategory(const std::string& category);
    void selectItem(const std::string& product);
    void productConfirmed(bool perfect);
    void returnToList();
    // The proposal list's finish button.
    void finish();

    std::string state() const { return states_.state().asText(); }
    const std::optional<std::string>& currentCategory() const { return current_; }
    std::int32_t numProposals() const { return proposalsLeft_; }
    std::int32_t startingProposals() const { return startingProposals_; }
    bool isPerfect() const;
    std::vector<std::string> getTagLikes(const std::string& category) const;
    bool isTagLiked(const std::string& category, const std::string& tag) const;
    bool isTagKnown(const std::string& category, const std::string& tag) const;
    bool hasItemProgress(const std::string& category, const std::string& product) const;
    std::int32_t getItemScore(const std::string& category, const std::string& product) const;
    std::optional<std::string> getBestItem(const std::string& category) const;
    std::int32_t getBestItemScore(const std::string& category) const;
    std::string getItemFrame(const std::string& category, const std::string& product) const;
    std::vector<std::string> offeredProducts(const std::string& category) const;

    void setTagKnown(const std::string& category, const std::string& tag);
    void giveKnowledgeHint(const std::string& category);
    // The product's score in the category, evaluated and paid for on its first proposal.
    std::int32_t evaluateItem(const std::string& category, const std::string& product);
    void setBestItem(const std::string& category, const std::string& product);

protected:
    std::int32_t getScore() const override;

private:
    struct CategoryPlay {
        std::vector<std::string> wishes;
        std::set<std::string> revealed;
        std::vector<std::string> offered;
        std::map<std::string, ScoreData> scores;
        std::optional<std::string> best;
    };

    void setupCategory(const std::string& category);
    std::vector<std::string> drawOffered(const std::string& category);
    std::vector<std::string> drawWishes(const std::string& category, const std::string& favourite);
    const CategoryPlay* find(const std::string& category) const;
    void say(const std::string& type, const std::string& reaction, bool interrupt,
             const std::optional<std::string>& category = std::nullopt);
    void sayScore(std::int32_t score);
    void sayReturn();
    void endGame();

    ProposalViews& views_;
    std::function<void()> gameOver_;
    SimpleStateManager states_;
    std::optional<std::string> current_;
    std::int32_t startingProposals_ = 0;
    std::int32_t proposalsLeft_ = 0;
    std::map<std::string, CategoryPlay> categories_;
    bool over_ = false;
};

}  // namespace tulvane
