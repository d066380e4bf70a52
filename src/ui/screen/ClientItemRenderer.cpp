/*
 * Shows a client in a list row and acts on taps. The list hands over a record through dataChanged,
 * which fills the row and hooks or unhooks its buttons; the handlers then work on the client held
 * at that moment. A visit goes through the play pipe and the arbiter, a pass through a question
 * and the data manager.
 */
#include "ui/screen/ClientItemRenderer.h"

#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "play/PlayArbiter.h"
#include "play/PlayClient.h"
#include "play/PlayPipe.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_ClientSelection.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/WalkInScreen.h"

namespace tulvane {

ClientItemRenderer::ClientItemRenderer()
    : mAsset(std::make_shared<playui_ClientSelection>(false, false)) {
    setBackground(mAsset);
}

ClientItemRenderer::~ClientItemRenderer() {
    // The handlers capture this, and the asset is shared and may outlive the row, so they must be
    // disconnected here.
    setEnabled(false);
}

void ClientItemRenderer::dataChanged() {
    const auto* record = data().as<std::shared_ptr<ClientDataObject>>();
    mClient = record ? *record : nullptr;
    // Comes before the early return, so that an emptied row loses its hooks; its old texts and
    // picture stay as they were.
    setEnabled(mClient != nullptr);
    if (!mClient) return;
    mAsset->mc0_btnClient_mcContent_txtName->setText(mClient->name());
    mAsset->mc0_btnClient_mcContent_txtDescription->setText(mClient->description());
    mAsset->mc0_btnClient_mcContent_mcImage->load(mClient->imageUrl(), false, nullptr,
                                                  GameSessionData::Get().shouldUseEchoImage());
    mAsset->mc0_btnClient_mcContent_mcGameTypeIcon->seekAndStop(mClient->playType());
}

void ClientItemRenderer::setEnabled(bool on) {
    // Going from one client straight to another keeps the existing hooks. Connecting again would
    // overwrite the stored ids and make one tap run a handler twice.
    if (on == mEnabled) return;
    mEnabled = on;
    auto& row = *mAsset->mc0_btnClient;
    auto& pass = *mAsset->mc0_btnPass;
    if (on) {
        mClientHook = row.triggered.connect([this] { onClientClick(); });
        mPassHook = pass.triggered.connect([this] { onPassClick(); });
    } else {
        row.triggered.disconnect(mClientHook);
        pass.triggered.disconnect(mPassHook);
        mClientHook = mPassHook = 0;
    }
}

void ClientItemRenderer::onClientClick() {
    if (!mClient) return;
    // start takes no client, so it has to be in the pipe beforehand.
    PlayPipe::Get().setClient(PlayClient::Of(mClient));
    PlayArbiter::Get().start();
}

void ClientItemRenderer::onPassClick() {
    if (!mClient) return;
    // The row may show another client by the time the answer comes.
    const std::shared_ptr<ClientDataObject> client = mClient;
    // Captures the client but not the row. The list is rebuilt after the deletion, and only if the
    // walk-in screen already exists.
    YesNoPopup::Show(PASS_TITLE, PASS_TEXT, Callback([client] {
                         GameDataManager::Get().deleteObject(client);
                         if (WalkInScreen* screen = GameUiManager::Get().cached<WalkInScreen>())
                             screen->setupListData();
                     }));
}

}  // namespace tulvane
