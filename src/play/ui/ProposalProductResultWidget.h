#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/ProductLikeWidget.h"
#include "play/ui/TextFit.h"
#include "ui/generated/playui_ProductResult.h"

namespace tulvane {

// The result of one proposal: the product's picture and name, its hearts, how it fits
// each of the three wishes, and its label ("rejected", "perfect", "favorite", "liked").
class ProposalProductResultWidget : public AnimatedGpuUiComponent {
public:
    static constexpr std::size_t NUM_LIKES = 3;
    static constexpr std::int32_t PERFECT_SCORE = 5;

    ProposalProductResultWidget();
    explicit ProposalProductResultWidget(std::shared_ptr<playui_ProductResult> layout);

    static ProposalProductResultWidget& Show();
    static void Hide();
    static ProposalProductResultWidget& Get();

    void setup(const std::string& category, const std::string& product, std::int32_t score);
    void hide();
    void onShow() override;

    const std::shared_ptr<playui_ProductResult>& layout() const { return mLayout; }
    ProductLikeWidget& like(std::size_t i) { return *mLikes[i]; }
    std::int32_t score() const { return mScore; }

private:
    void onContinue();

    std::shared_ptr<playui_ProductResult> mLayout;
    std::array<std::unique_ptr<ProductLikeWidget>, NUM_LIKES> mLikes;
    std::int32_t mScore = 0;
};

}  // namespace tulvane
