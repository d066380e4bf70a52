/*
 * Turns the speed game's view calls into calls on the panels that do the drawing, keeping no state
 * of its own. Panels are reached through their static Show, Hide and Get, so the game logic needs
 * to know just the SpeedViews interface. Calls that bring up the list, the hint or the result also
 * move the client's speech bubble to a place that suits that panel.
 */
#include "play/ui/SpeedPlayViews.h"

#include <utility>

#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "play/ui/ClientUI.h"
#include "play/ui/CountDownUI.h"
#include "play/ui/PlayHud.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/SpeedGameHint.h"
#include "play/ui/SpeedProductResults.h"
#include "ui/nuf/TutorialSpeedGamePopup.h"

namespace tulvane {

void SpeedPlayViews::talkQuote(const ClientLine& line) {
    ClientUI::Get().talkQuote(line);
}

void SpeedPlayViews::setupProductList(const std::string& category,
                                      const std::vector<std::string>& products, Callback select) {
    ProductListWidget::Get().setupProducts(category, products, std::move(select), false);
}

// Showing does not fill the list: the products come from setupProductList, which works on the same
// shared widget.
void SpeedPlayViews::showProductList() {
    ProductListWidget::Show();
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::ABOVE_ROUND);
}

void SpeedPlayViews::hideProductList() {
    ProductListWidget::Hide();
}

void SpeedPlayViews::updateProductList() {
    ProductListWidget::Get().update();
}

void SpeedPlayViews::showCountDown(const std::string& anim, Callback onEnd, double seconds) {
    CountDownUI::Show(anim, std::move(onEnd), seconds);
}

void SpeedPlayViews::hideCountDown() {
    CountDownUI::Hide();
}

void SpeedPlayViews::showHint() {
    SpeedGameHint::Show();
    // The round's line stays while the list comes in over the client.
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::ABOVE_ROUND);
}

void SpeedPlayViews::hideHint() {
    SpeedGameHint::Hide();
}

void SpeedPlayViews::setupHint(const std::string& category, const std::string& tag) {
    SpeedGameHint::Get().setup(category, tag);
}

// The product id is looked up here, so the panel gets the item itself. The panel accepts a null
// item and then shows empty texts. The bubble goes back over the client's head, undoing the
// ABOVE_ROUND place set for the list and the hint.
void SpeedPlayViews::showProductResults(const std::string& tag, const std::string& product,
                                        Callback onClose) {
    SpeedProductResults::Show(tag, ItemStaticDataObject::Get(product), std::move(onClose));
    ClientUI::Get().placeBubble(ClientUI::BubblePlace::OVER_HEAD);
}

void SpeedPlayViews::hideProductResults() {
    SpeedProductResults::Hide();
}

void SpeedPlayViews::updateSpeed(std::int32_t round, std::int32_t seconds) {
    PlayHud::Get().updateSpeed(round, seconds);
}

// When the package is not loaded, the result is false and onClose is dropped without being
// invoked, so the caller must carry on by itself.
bool SpeedPlayViews::checkShowSpeedTip(Callback onClose) {
    // The tips' package comes with the start-up load; a game without it plays untaught.
    if (!StfManager::Get().isLoaded(TIPS_PACKAGE)) return false;
    return TutorialSpeedGamePopup::CheckShow(std::move(onClose));
}

}  // namespace tulvane
