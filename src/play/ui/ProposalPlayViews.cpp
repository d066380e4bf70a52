/*
 * Passes the proposal controller's view calls on to the panels, keeping no state of its own. Setup
 * and update calls reach a panel through Get and leave its visibility alone, so the controller can
 * fill it first and show it afterwards. Showing the list, the shop or the result also moves the
 * client's speech bubble to a place that suits that panel; hiding one leaves the bubble where it
 * is.
 */
#include "play/ui/ProposalPlayViews.h"

#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "play/ui/ClientUI.h"
#include "play/ui/PlayHud.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/ProposalBottomHud.h"
#include "play/ui/ProposalClientLike.h"
#include "play/ui/ProposalList.h"
#include "play/ui/ProposalProductResultWidget.h"
#include "ui/nuf/TutorialProposalGamePopup.h"
#include "ui/popup/MessagePopup.h"

namespace tulvane {

void ProposalPlayViews::talkQuote(const ClientLine& line) {
    ClientUI::Get().talkQuote(line);
}

// Also forgets the category last left; updateList names a new one.
void ProposalPlayViews::setupList() {
    ProposalList::Get().setup();
}

void ProposalPlayViews::showList() {
    ProposalList::Show();
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::UNDER_CATEGORIES);
}

void ProposalPlayViews::hideList() {
    ProposalList::Hide();
}

// The category is kept until the list has come in, and its cell is then the one whose hearts
// animate.
void ProposalPlayViews::updateList(const std::optional<std::string>& recentCategory) {
    ProposalList::Get().update(recentCategory);
}

// The true asks for a confirmation of the tapped product, so select is not meant to run on the tap
// alone.
void ProposalPlayViews::setupShop(const std::string& category,
                                  const std::vector<std::string>& products, Callback select) {
    ProductListWidget::Get().setupProducts(category, products, std::move(select), true);
}

void ProposalPlayViews::showShop() {
    ProductListWidget::Show();
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::ABOVE_SHOP);
}

void ProposalPlayViews::hideShop() {
    ProductListWidget::Hide();
}

void ProposalPlayViews::updateShop() {
    ProductListWidget::Get().update();
}

void ProposalPlayViews::setupProductResult(const std::string& category, const std::string& product,
                                           std::int32_t score) {
    ProposalProductResultWidget::Get().setup(category, product, score);
}

// Showing only plays the panel in; product, score and wishes come from setupProductResult.
void ProposalPlayViews::showProductResult() {
    ProposalProductResultWidget::Show();
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::OVER_HEAD);
}

void ProposalPlayViews::hideProductResult() {
    ProposalProductResultWidget::Hide();
}

void ProposalPlayViews::setupBottomHud(const std::string& category) {
    ProposalBottomHud::Get().setup(category);
}

// The bar is not refreshed by being shown, so setupBottomHud comes first for a new category.
void ProposalPlayViews::showBottomHud() {
    ProposalBottomHud::Show();
}

void ProposalPlayViews::hideBottomHud() {
    ProposalBottomHud::Hide();
}

// Can be called after any proposal: the hearts stay still while the best product is the same.
void ProposalPlayViews::updateBottomHudItem() {
    ProposalBottomHud::Get().updateItem();
}

void ProposalPlayViews::setupClientLike(const std::string& category) {
    ProposalClientLike::Get().setup(category);
}

// Known wishes are marked by the panel itself when it has come in, without a call to
// updateClientLike.
void ProposalPlayViews::showClientLike() {
    ProposalClientLike::Show();
}

void ProposalPlayViews::hideClientLike() {
    ProposalClientLike::Hide();
}

// Works on the category given to setupClientLike and is meant for wishes that become known while
// the panel is open.
void ProposalPlayViews::updateClientLike() {
    ProposalClientLike::Get().update();
}

void ProposalPlayViews::updateProposals() {
    PlayHud::Get().updateProposals();
}

// Both constants are text ids, not the words shown, hence ShowById.
void ProposalPlayViews::showOutOfProposals() {
    MessagePopup::ShowById(OUT_OF_PROPOSALS_TITLE, OUT_OF_PROPOSALS_TEXT);
}

void ProposalPlayViews::checkShowProposalTip() {
    // The tips' package comes with the start-up load; a game without it plays untaught.
    if (!StfManager::Get().isLoaded(TIPS_PACKAGE)) return;
    TutorialProposalGamePopup::CheckShow();
}

}  // namespace tulvane
