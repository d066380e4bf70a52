#pragma once

#include <functional>
#include <memory>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "ui/generated/playui_ProductDetail.h"

namespace tulvane {

class ItemStaticDataObject;

// The product popup of the proposal game: the product's picture, name and description
// with its vendor's name and logo; "Propose" hands the product back, "Pass" closes,
// and the vendor button opens the vendor popup, whose closing brings this one back.
class ItemDetailPopup : public AnimatedGpuUiComponent {
public:
    using Item = std::shared_ptr<ItemStaticDataObject>;
    using ConfirmCallback = std::function<void(const Item&)>;
    static inline const std::string LABEL_CONFIRM = "Propose";
    static inline const std::string LABEL_CANCEL = "Pass";
    static constexpr double DESCRIPTION_RIGHT_PADDING = 20;

    ItemDetailPopup();
    explicit ItemDetailPopup(std::shared_ptr<playui_ProductDetail> layout);

    static ItemDetailPopup& Show(const Item& item, ConfirmCallback onConfirm);
    static void Hide();
    static ItemDetailPopup& Get();

    void setup(const Item& item, ConfirmCallback onConfirmCallback);

    const std::shared_ptr<playui_ProductDetail>& layout() const { return mAsset; }
    const Item& item() const { return mItem; }

private:
    void hide();
    void hookButtons();
    void unhookButtons();
    void onConfirm();
    void onCancel();
    void onMoreInfo();

    std::shared_ptr<playui_ProductDetail> mAsset;
    Item mItem;
    ConfirmCallback mOnConfirm;
    platform::Signal<>::Id mConfirmHook = 0, mCancelHook = 0, mMoreInfoHook = 0;
};

}  // namespace tulvane
