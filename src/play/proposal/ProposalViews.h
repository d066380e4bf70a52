#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "play/ClientLineView.h"

namespace tulvane {

// The panels of the proposal game as its controller drives them: the category list,
// the product list, the result of a proposal, the bottom bar, the wishes panel, the
// proposal count of the play HUD and the popups of the game.
class ProposalViews : public ClientLineView {
public:
    virtual void setupList() = 0;
    virtual void showList() = 0;
    virtual void hideList() = 0;
    // The category just left animates its hearts; none: no category.
    virtual void updateList(const std::optional<std::string>& recentCategory) = 0;

    // `select` is called with the product id once the player confirms it.
    virtual void setupShop(const std::string& category, const std::vector<std::string>& products,
                           Callback select) = 0;
    virtual void showShop() = 0;
    virtual void hideShop() = 0;
    virtual void updateShop() = 0;

    virtual void setupProductResult(const std::string& category, const std::string& product,
                                    std::int32_t score) = 0;
    virtual void showProductResult() = 0;
    virtual void hideProductResult() = 0;

    virtual void setupBottomHud(const std::string& category) = 0;
    virtual void showBottomHud() = 0;
    virtual void hideBottomHud() = 0;
    virtual void updateBottomHudItem() = 0;

    virtual void setupClientLike(const std::string& category) = 0;
    virtual void showClientLike() = 0;
    virtual void hideClientLike() = 0;
    virtual void updateClientLike() = 0;

    virtual void updateProposals() = 0;
    virtual void showOutOfProposals() = 0;
    // The proposal tip, until the player has closed it once; the game does not wait.
    virtual void checkShowProposalTip() = 0;
};

}  // namespace tulvane
