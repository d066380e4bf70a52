#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "ui/generated/playui_ProposalBottomHud.h"

namespace tulvane {

// The bottom bar of a category's shop: back to the list, and the category's best
// product with its hearts, which animate again only when the best product changes.
class ProposalBottomHud : public AnimatedGpuUiComponent {
public:
    ProposalBottomHud();
    explicit ProposalBottomHud(std::shared_ptr<playui_ProposalBottomHud> layout);

    static ProposalBottomHud& Show();
    static void Hide();
    static ProposalBottomHud& Get();

    void setup(const std::string& category);
    void updateItem();
    void hide();

    void playAnim(const std::string& animName, Callback callback = nullptr, bool hide = false,
                  bool loop = false) override;
    void onShow() override;

    const std::shared_ptr<playui_ProposalBottomHud>& layout() const { return mLayout; }
    const std::optional<std::string>& shownProduct() const { return mShownProduct; }

private:
    void onBack();

    std::shared_ptr<playui_ProposalBottomHud> mLayout;
    std::string mCategory;
    std::optional<std::string> mShownProduct;
};

}  // namespace tulvane
