#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/ProductLikeWidget.h"
#include "ui/generated/playui_ProposalClientLike.h"

namespace tulvane {

// The "Wants" panel: the open category's three wishes, each hidden until revealed; a
// wish animates only when it first shows and when it becomes known.
class ProposalClientLike : public AnimatedGpuUiComponent {
public:
    static constexpr std::size_t NUM_LIKES = 3;
    static inline const std::string TITLE = "Wants";

    ProposalClientLike();
    explicit ProposalClientLike(std::shared_ptr<playui_ProposalClientLike> layout);

    static ProposalClientLike& Show();
    static void Hide();
    static ProposalClientLike& Get();

    void setup(const std::string& category);
    void update();
    void hide();
    void onShow() override;

    const std::shared_ptr<playui_ProposalClientLike>& layout() const { return mLayout; }
    ProductLikeWidget& like(std::size_t i) { return *mLikes[i]; }

private:
    std::shared_ptr<playui_ProposalClientLike> mLayout;
    std::array<std::unique_ptr<ProductLikeWidget>, NUM_LIKES> mLikes;
    std::string mCategory;
};

}  // namespace tulvane
