#pragma once

#include <memory>

#include "platform/controls/ListCell.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class FriendDataObject;
class ui_FriendSelection;

// One row of the friends page: the player's own entry ("you"), a friend with the button
// that sends a gift of reward points, or, for any other item, the invite row. The
// buttons stay hooked for the row's whole life; what they do depends on the item shown.
class FriendItemRenderer : public platform::controls::ListCell {
public:
    FriendItemRenderer();
    ~FriendItemRenderer() override;

    const std::shared_ptr<ui_FriendSelection>& asset() const { return mAsset; }
    const std::shared_ptr<FriendDataObject>& friendData() const { return mFriendData; }

protected:
    void dataChanged() override;

private:
    void showFriend();
    void onSendPoints();
    void onInviteFriends();

    std::shared_ptr<ui_FriendSelection> mAsset;
    std::shared_ptr<FriendDataObject> mFriendData;
    platform::Signal<>::Id mSendHook = 0;
    platform::Signal<>::Id mInviteHook = 0;
};

}  // namespace tulvane
