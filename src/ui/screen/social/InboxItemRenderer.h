#pragma once

#include <memory>

#include "platform/controls/ListCell.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class GiftDataObject;
class ui_InboxSelection;

// One row of the inbox: who sent the gift, what it is, and the button that accepts it.
// An accepted gift leaves the list at once, so no row offers it twice.
class InboxItemRenderer : public platform::controls::ListCell {
public:
    InboxItemRenderer();
    ~InboxItemRenderer() override;

    const std::shared_ptr<ui_InboxSelection>& asset() const { return mAsset; }
    const std::shared_ptr<GiftDataObject>& giftData() const { return mGiftData; }

protected:
    void dataChanged() override;

private:
    void onAccept();

    std::shared_ptr<ui_InboxSelection> mAsset;
    std::shared_ptr<GiftDataObject> mGiftData;
    platform::Signal<>::Id mAcceptHook = 0;
};

}  // namespace tulvane
