/*
 * Draws one row of the friends list and answers its two buttons. dataChanged decides from the item
 * whether the row shows a person or the invitation, and keeps the person in mFriendData for the
 * button handlers. Whether a gift may be sent is asked of GiftDataObject both when the row is
 * drawn and when the button is pressed.
 */
#include "ui/screen/social/FriendItemRenderer.h"

#include <string>

#include "data/persistent/GiftDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/data/FriendDataObject.h"
#include "framework/social/SocialManager.h"
#include "ui/generated/ui_FriendSelection.h"

namespace tulvane {

FriendItemRenderer::FriendItemRenderer()
    : mAsset(std::make_shared<ui_FriendSelection>(false, false)) {
    setBackground(mAsset);
    mSendHook = mAsset->mc0_mcContent_btnSendPoints->triggered.connect([this] { onSendPoints(); });
    mInviteHook =
        mAsset->mc0_mcContent_btnInviteFriends->triggered.connect([this] { onInviteFriends(); });
}

// The handlers capture this row, while the layout is shared through asset() and may outlive it, so
// both must be disconnected here.
FriendItemRenderer::~FriendItemRenderer() {
    mAsset->mc0_mcContent_btnSendPoints->triggered.disconnect(mSendHook);
    mAsset->mc0_mcContent_btnInviteFriends->triggered.disconnect(mInviteHook);
}

void FriendItemRenderer::dataChanged() {
    // An empty item leaves the row as it was, mFriendData included. An item of another type clears
    // mFriendData and shows the invitation.
    if (data().empty()) return;
    const auto* entry = data().as<std::shared_ptr<FriendDataObject>>();
    mFriendData = entry ? *entry : nullptr;
    if (mFriendData) {
        showFriend();
        return;
    }
    mAsset->mc0_mcContent->seekAndStop("invite");
    mAsset->mc0_mcContent_btnInviteFriends->setVisible(true);
}

void FriendItemRenderer::showFriend() {
    auto& a = *mAsset;
    a.mc0_mcContent->seekAndStop(mFriendData->isMe() ? "you" : "friend");
    // Without a picture there is nothing to ask the image proxy for.
    const std::string picture = mFriendData->imageUrlSquare();
    a.mc0_mcContent_mcFriendImage_mcImage->load(
        picture.empty() ? picture : CommUtil::GetEchoImage(picture), false,
        a.mc0_mcContent_mcFriendImage_mcLoading, true);
    a.mc0_mcContent_txtLevel->setText(std::to_string(mFriendData->level()));
    a.mc0_mcContent_txtName->setText(mFriendData->name());
    const Value id(mFriendData->id());
    // The player's own entry gets no gift button. The ids are compared as text, so the user id is
    // converted first.
    a.mc0_mcContent_btnSendPoints->setVisible(mFriendData->id() !=
                                              Lang::ToText(SessionData::Get().myUserId()));
    a.mc0_mcContent_btnSendPoints->setEnabled(GiftDataObject::CanSendOutgoing(id));
    a.mc0_mcContent_btnInviteFriends->setVisible(false);
}

void FriendItemRenderer::onSendPoints() {
    if (!mFriendData) return;
    const Value id(mFriendData->id());
    // Asked again on the press, because the answer can have changed since the row was drawn.
    if (!GiftDataObject::CanSendOutgoing(id)) return;
    GiftDataObject::CreateOrUpdateOutgoing(id, GiftDataObject::TYPE_REWARD_POINTS);
    // Asks once more after the gift is recorded, so the button goes dead at once when no further
    // gift is allowed.
    mAsset->mc0_mcContent_btnSendPoints->setEnabled(GiftDataObject::CanSendOutgoing(id));
}

void FriendItemRenderer::onInviteFriends() {
    // On a mobile build the press does nothing; SocialScreen adds no invite row there either.
    if (!Config::IsMobile) SocialManager::Get().showAddNeighbour();
}

}  // namespace tulvane
