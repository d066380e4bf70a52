#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "orvex/controls/PooledList.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class ItemStaticDataObject;

// The product strip: a pooled list of product cells that reports a tapped product to
// its owner, redraws its cells on request and shows its scroll arrows while there is
// more to scroll to. Its owner calls `onShow` and `onHide`.
class ItemSelectWidget : public GpuUiComponent {
public:
    static constexpr double SCROLL_ARROW_OFFSET = 40;
    using Item = std::shared_ptr<ItemStaticDataObject>;
    using SelectCallback = std::function<void(const Item&)>;

    ItemSelectWidget(std::shared_ptr<orvex::PooledList> listAsset,
                     SelectCallback itemSelectCallback,
                     std::shared_ptr<platform::gpu::GpuNode> scrollUpArrow = nullptr,
                     std::shared_ptr<platform::gpu::GpuNode> scrollDownArrow = nullptr);
    ~ItemSelectWidget() override;

    // None: every product of the catalogue.
    void setupData(const std::optional<std::vector<Item>>& itemList = std::nullopt);
    void refreshListDisplay();
    void onShow() override;
    void onHide() override;

    const std::shared_ptr<orvex::PooledList>& list() const { return mAsset; }
    const std::vector<Item>& listData() const { return mListData; }
    void updateArrows();

private:
    void onChange();
    void onRendererAdd(platform::controls::ListCell& cell);

    std::shared_ptr<orvex::PooledList> mAsset;
    SelectCallback mItemSelectCallback;
    std::vector<Item> mListData;
    std::shared_ptr<platform::gpu::GpuNode> mUpArrow;
    std::shared_ptr<platform::gpu::GpuNode> mDownArrow;
    platform::Signal<>::Id mChangeHook = 0;
    platform::Signal<platform::controls::ListCell&>::Id mAddHook = 0;
    Callback mArrowUpdate;
};

}  // namespace tulvane
