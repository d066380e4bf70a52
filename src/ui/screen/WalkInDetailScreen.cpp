/*
 * Shows one client record on a generated layout and turns its three buttons into what happens
 * next. Show() brings the screen up through GameUiManager and hands the record to setup(), which
 * keeps it in mClient for the buttons. Accept passes it to the play through PlayPipe, while close
 * and skip lead back to WalkInScreen, skip after deleting the record.
 */
#include "ui/screen/WalkInDetailScreen.h"

#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "play/PlayArbiter.h"
#include "play/PlayClient.h"
#include "play/PlayPipe.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientDetail.h"
#include "ui/screen/WalkInScreen.h"

namespace tulvane {

WalkInDetailScreen::WalkInDetailScreen()
    : WalkInDetailScreen(std::make_shared<playui_ClientDetail>(false, true)) {}

// The base receives layout before the member moves from it, so the body has to reach the layout
// through mAsset: the parameter is null by then.
WalkInDetailScreen::WalkInDetailScreen(std::shared_ptr<playui_ClientDetail> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    registerButton(mAsset->mc0_ClientDetailTopCenterGroup_mcContent_btnAccept,
                   Callback::Member(this, &WalkInDetailScreen::onAccept));
    registerButton(mAsset->mc0_ClientDetailTopCenterGroup_mcContent_btnClose,
                   Callback::Member(this, &WalkInDetailScreen::onClose));
    registerButton(mAsset->mc0_ClientDetailTopCenterGroup_mcContent_btnSkip,
                   Callback::Member(this, &WalkInDetailScreen::onSkip));
}

WalkInDetailScreen& WalkInDetailScreen::Show(const std::shared_ptr<ClientDataObject>& client) {
    WalkInDetailScreen& screen =
        GameUiManager::Get().show<WalkInDetailScreen>(GameUiManager::LAYER_GAME);
    screen.setup(client);
    return screen;
}

WalkInDetailScreen* WalkInDetailScreen::Hide() {
    return GameUiManager::Get().hide<WalkInDetailScreen>();
}

void WalkInDetailScreen::setup(const std::shared_ptr<ClientDataObject>& client) {
    mClient = client;
    // With a null client the fields keep what they showed last, and onAccept() then does nothing
    // because mClient is null.
    if (!mClient) return;
    mAsset->mc0_ClientDetailTopCenterGroup_mcContent_mcGameTypeIcon->seekAndStop(
        mClient->playType());
    mAsset->mc0_ClientDetailTopCenterGroup_mcContent_mcImage->load(
        mClient->imageUrl(), false, nullptr, GameSessionData::Get().shouldUseEchoImage());
    mAsset->mc0_ClientDetailTopCenterGroup_mcContent_txtDescription->setText(
        mClient->description());
    mAsset->mc0_ClientDetailTopCenterGroup_mcContent_txtName->setText(mClient->name());
}

void WalkInDetailScreen::onAccept() {
    if (!mClient) return;
    PlayPipe::Get().setClient(PlayClient::Of(mClient));
    PlayArbiter::Get().start();
}

void WalkInDetailScreen::onClose() {
    WalkInScreen::Show();
}

void WalkInDetailScreen::onSkip() {
    // The record goes before the list comes up, since WalkInScreen rebuilds its rows from the
    // stored walk-ins when it is shown.
    if (mClient) GameDataManager::Get().deleteObject(mClient);
    mClient.reset();
    WalkInScreen::Show();
}

}  // namespace tulvane
