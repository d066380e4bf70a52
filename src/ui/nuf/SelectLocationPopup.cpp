/*
 * Asks a new player for a location and loads the matching catalogue before the game goes on.
 * Detecting takes the device's position, stores it on the player and requests items for it;
 * skipping uses the default location instead. Both requests are answered in onContinueToGame(),
 * which starts the animated close, and the done callback runs at its end. The spinner is up during
 * each wait, and every reply handler takes it down first.
 */
#include "ui/nuf/SelectLocationPopup.h"

#include "comm/GameActionManager.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/device/GeoLocationUtil.h"
#include "ui/GameUiManager.h"
#include "ui/generated/newUserFlow_SelectLocation.h"
#include "ui/popup/Spinner.h"

namespace tulvane {

SelectLocationPopup::SelectLocationPopup()
    : SelectLocationPopup(std::make_shared<newUserFlow_SelectLocation>(false, false)) {}

// The base reads the layout's content clip before the pointer is moved into mAsset, because bases
// are initialised before members.
SelectLocationPopup::SelectLocationPopup(std::shared_ptr<newUserFlow_SelectLocation> asset)
    : AnimatedGpuUiComponent(asset, asset->mc0_SelectLocationPopupCenterGroup_mcContent),
      mAsset(std::move(asset)) {
    mAsset->mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnSkip_txtLabel
        ->setText("Skip");
    registerButton(
        mAsset->mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnMyLocation,
        Callback::Member(this, &SelectLocationPopup::onDetect));
    registerButton(mAsset->mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnSkip,
                   Callback::Member(this, &SelectLocationPopup::onSkip));
}

SelectLocationPopup::~SelectLocationPopup() = default;

SelectLocationPopup& SelectLocationPopup::Show(Callback doneCallback) {
    auto& popup = GameUiManager::Get().show<SelectLocationPopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(std::move(doneCallback));
    return popup;
}

// Goes through the animated close, so the done callback still runs, but only after the "popupOut"
// animation.
void SelectLocationPopup::Hide() {
    Get().hide();
}

SelectLocationPopup& SelectLocationPopup::Get() {
    return GameUiManager::Get().getComponent<SelectLocationPopup>();
}

void SelectLocationPopup::setup(Callback doneCallback) {
    mDoneCallback = std::move(doneCallback);
}

void SelectLocationPopup::onShow() {
    playAnim("popupIn");
    AnimatedGpuUiComponent::onShow();
}

void SelectLocationPopup::hide() {
    playAnim("popupOut", Callback::Member(this, &SelectLocationPopup::onHideDone), true);
}

void SelectLocationPopup::onDetect() {
    Spinner::Show("Detecting Location");
    // Every request is answered: with the position, or with none when there is no
    // sensor or the player refused access.
    GeoLocationUtil::Get().requestPosition(
        Callback::Member(this, &SelectLocationPopup::onPosition));
}

void SelectLocationPopup::onPosition(Value latLong) {
    // Taken down before the outcome is known, so it does not stay up with the failure message. On
    // success loadCatalogue() raises it again with its own text.
    Spinner::Hide();
    // Later position updates are not for the popup.
    GeoLocationUtil::Get().unregisterUpdateCallback(
        Callback::Member(this, &SelectLocationPopup::onPosition));
    // No value and a value that is not a bag both count as failure. The popup stays open
    // afterwards, so the player can try again or skip.
    if (latLong.isNone() || !latLong.asBag()) {
        GameUiManager::Get().showNativeMessage(
            "Location Detection Failed",
            "Unable to detect your location! You must manually adjust your device's permission "
            "settings to allow " +
                SessionData::Get().appName() + " to access your location.",
            "OK");
        return;
    }
    const LatLong position(latLong["lat"].asNumber(), latLong["long"].asNumber());
    // Without a player record the position is not stored, but the catalogue for it is still
    // requested.
    if (const auto me = UserDataObject::Me()) me->setLocationByLatLong(position);
    loadCatalogue(position.lat(), position.long_(), "Loading Local Vendors");
}

void SelectLocationPopup::onSkip() {
    const auto me = UserDataObject::Me();
    if (!me) return;
    const LatLong& stored = me->location();
    // With the default location already stored there is nothing to change or load, so the popup
    // closes at once. The comparison is exact on both coordinates: a location that differs in
    // either one is set back to the default and the default catalogue is requested.
    if (stored.lat() == DEFAULT_LAT && stored.long_() == DEFAULT_LONG) {
        Hide();
        return;
    }
    me->setLocation(DEFAULT_LAT, DEFAULT_LONG);
    loadCatalogue(DEFAULT_LAT, DEFAULT_LONG, "Loading Vendors");
}

// Shared by detecting and skipping, which differ only in the coordinates and the spinner's text.
// The popup stays up until the reply arrives.
void SelectLocationPopup::loadCatalogue(double lat, double lng, const std::string& busyText) {
    Spinner::Show(busyText);
    // Leaves with the next batch; the reply's rows are in the static data before the
    // callback runs.
    GameActionManager::Get().getItems(
        Value(lat), Value(lng), Value::Null(),
        Callback::Member(this, &SelectLocationPopup::onContinueToGame));
}

// The reply is used only as a signal to go on, since its rows have already been stored by then.
void SelectLocationPopup::onContinueToGame(Value /*result*/) {
    Spinner::Hide();
    Hide();
}

void SelectLocationPopup::onHideDone() {
    // A copy keeps the running callback alive if it opens this popup again and setup() replaces
    // mDoneCallback.
    const Callback callback = mDoneCallback;
    if (callback) callback.invoke();
}

}  // namespace tulvane
