#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/ItemSelectWidget.h"
#include "ui/generated/playui_ProductList.h"

namespace tulvane {

// The scrolling list of products of both mini-games, fitted down to the top of the
// game's bottom panel. The proposal game confirms a tapped product through the product
// popup, the speed game takes it at once. Once the list has begun to leave, a tap is no
// longer a pick.
class ProductListWidget : public AnimatedGpuUiComponent {
public:
    using Item = ItemSelectWidget::Item;
    using SelectCallback = std::function<void(const Item&)>;

    ProductListWidget();
    explicit ProductListWidget(std::shared_ptr<playui_ProductList> layout);
    ~ProductListWidget() override;

    static ProductListWidget& Show();
    static void Hide();
    static ProductListWidget& Get();

    void setup(const std::string& category, const std::vector<Item>& itemList,
               SelectCallback selectCallback, bool useConfirmation = true);
    // The same from the controllers' product ids (ids without a row are left out);
    // `select` is called with the chosen product's id.
    void setupProducts(const std::string& category, const std::vector<std::string>& products,
                       Callback select, bool useConfirmation);
    void update();
    void hide();
    void onShow() override;
    void onHide() override;

    void onItemSelected(const Item& item);
    void onItemConfirm(const Item& item);

    const std::shared_ptr<playui_ProductList>& layout() const { return mLayout; }
    ItemSelectWidget& itemList() { return *mItemList; }
    // Between the start of "out" and the next show.
    bool leaving() const { return mLeaving; }

private:
    void onResize(double width, double height);

    std::shared_ptr<playui_ProductList> mLayout;
    std::unique_ptr<ItemSelectWidget> mItemList;
    std::vector<Item> mItems;
    SelectCallback mSelectCallback;
    bool mUseConfirmation = true;
    bool mLeaving = false;
    Callback mResizeHandle;
};

}  // namespace tulvane
