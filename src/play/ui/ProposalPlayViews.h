#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Instance.h"
#include "play/proposal/ProposalViews.h"

namespace tulvane {

// The proposal game's views over its panels: the category list, the product list with
// the product popup, the result, the bottom bar and the "Wants" panel; the client's
// lines, the proposal count and the tips go to the client, the HUD and the shell.
class ProposalPlayViews : public ProposalViews, public Instance {
public:
    static inline const std::string OUT_OF_PROPOSALS_TITLE = "popups.outOfProposalsTitle";
    static inline const std::string OUT_OF_PROPOSALS_TEXT = "popups.outOfProposals";
    static inline const std::string TIPS_PACKAGE = "newUserFlow_stf";

    void talkQuote(const ClientLine& line) override;

    void setupList() override;
    void showList() override;
    void hideList() override;
    void updateList(const std::optional<std::string>& recentCategory) override;

    void setupShop(const std::string& category, const std::vector<std::string>& products,
                   Callback select) override;
    void showShop() override;
    void hideShop() override;
    void updateShop() override;

    void setupProductResult(const std::string& category, const std::string& product,
                            std::int32_t score) override;
    void showProductResult() override;
    void hideProductResult() override;

    void setupBottomHud(const std::string& category) override;
    void showBottomHud() override;
    void hideBottomHud() override;
    void updateBottomHudItem() override;

    void setupClientLike(const std::string& category) override;
    void showClientLike() override;
    void hideClientLike() override;
    void updateClientLike() override;

    void updateProposals() override;
    void showOutOfProposals() override;
    void checkShowProposalTip() override;
};

}  // namespace tulvane
