#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/ProductLikeWidget.h"
#include "play/ui/TextFit.h"
#include "ui/generated/playui_SpeedGameResult.h"

namespace tulvane {

class ItemStaticDataObject;

// The result of a speed pick: the product, its vendor, and how it fits the wanted
// tag's slot. Continue hands back to the game once per showing; the vendor button
// opens the vendor popup, whose closing brings the panel back.
class SpeedProductResults : public AnimatedGpuUiComponent {
public:
    using Item = std::shared_ptr<ItemStaticDataObject>;

    SpeedProductResults();
    explicit SpeedProductResults(std::shared_ptr<playui_SpeedGameResult> layout);

    static void Show(const std::string& tagId, const Item& item, Callback onClose);
    static void Hide();
    static SpeedProductResults& Get();

    void setup(const std::string& tagId, const Item& item, Callback onClose);
    void hide();
    void onShow() override;

    const std::shared_ptr<playui_SpeedGameResult>& layout() const { return mAsset; }
    ProductLikeWidget& like() { return mLikeElement; }

private:
    void onContinue();
    void onVendorInfo();

    std::shared_ptr<playui_SpeedGameResult> mAsset;
    std::string mTagId;
    Item mItem;
    Callback mOnClose;
    ProductLikeWidget mLikeElement;
    TextFit mDescription;
    bool mClosed = false;
};

}  // namespace tulvane
