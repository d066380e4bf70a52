/*
 * Shows the products a player can pick from and reports the choice to a callback. setupProducts
 * turns ids into rows for setup, which fills the scroll list. A tap goes through onItemSelected,
 * then either through the detail popup or directly to onItemConfirm, which calls the callback.
 * While the widget is shown, a resize function fits the list, its background and its arrow to
 * marker clips of the layout.
 */
#include "play/ui/ProductListWidget.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/core/StageManager.h"
#include "play/BasePlayController.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/ItemDetailPopup.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlaySounds.h"
#include "play/ui/VendorDetailPopup.h"
#include "ui/GameUiManager.h"

namespace tulvane {

namespace {

// The marker's origin in the coordinates of the node's parent.
double MarkerY(const platform::gpu::GpuNode& marker, const platform::gpu::GpuNode& node) {
    // The marker and the node can have different parents, so the point goes through global
    // coordinates. A node without a parent is already placed in them.
    const auto global = marker.localToGlobal({0, 0});
    const platform::gpu::GpuNode* parent = node.parent();
    return parent ? parent->globalToLocal(global).y : global.y;
}

}  // namespace

ProductListWidget::ProductListWidget()
    : ProductListWidget(std::make_shared<playui_ProductList>(false, false)) {}

ProductListWidget::ProductListWidget(std::shared_ptr<playui_ProductList> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProductListTopCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    mItemList = std::make_unique<ItemSelectWidget>(
        mLayout->mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcScrollList,
        [this](const Item& item) { onItemSelected(item); },
        mLayout->mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowUp,
        mLayout->mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowDown);
}

ProductListWidget::~ProductListWidget() {
    // onHide normally removes the function; this covers a widget destroyed while still shown. The
    // stage manager may be gone by then.
    if (mResizeHandle && Singleton::Exists<StageManager>())
        StageManager::Get().removeResizeFunction(mResizeHandle);
}

ProductListWidget& ProductListWidget::Show() {
    return GameUiManager::Get().show<ProductListWidget>(GameUiManager::LAYER_HUD_BOTTOM);
}

void ProductListWidget::Hide() {
    // The detail popup holds a callback into this widget, so both popups are closed before the
    // list leaves.
    ItemDetailPopup::Hide();
    VendorDetailPopup::Hide();
    Get().hide();
}

ProductListWidget& ProductListWidget::Get() {
    return GameUiManager::Get().getComponent<ProductListWidget>();
}

void ProductListWidget::setupProducts(const std::string& category,
                                      const std::vector<std::string>& products, Callback select,
                                      bool useConfirmation) {
    std::vector<Item> rows;
    for (const std::string& id : products) {
        // Ids without static data are dropped: three ids with one unknown give two rows, in the
        // given order.
        if (auto row = ItemStaticDataObject::Get(id)) rows.push_back(std::move(row));
    }
    // The list works with items, but the caller's callback expects an id, so this wrapper
    // translates. It skips an empty item or an empty callback.
    setup(
        category, rows,
        [select](const Item& item) {
            if (item && select) select.invoke(Value(item->id()));
        },
        useConfirmation);
}

void ProductListWidget::setup(const std::string&, const std::vector<Item>& itemList,
                              SelectCallback selectCallback, bool useConfirmation) {
    mItems = itemList;
    mSelectCallback = std::move(selectCallback);
    mUseConfirmation = useConfirmation;
    mItemList->setupData(mItems);
}

void ProductListWidget::update() {
    mItemList->refreshListDisplay();
}

void ProductListWidget::onShow() {
    // Undoes the flag set by hide; otherwise a list shown again would ignore its taps.
    mLeaving = false;
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
    // The handle also tells whether the function is registered, so showing twice does not add it
    // twice.
    if (!mResizeHandle) {
        mResizeHandle = StageManager::Get().addResizeFunction(
            Callback::Member(this, &ProductListWidget::onResize));
    }
    // Fits the list to the present stage at once instead of waiting for the next resize.
    onResize(StageManager::Get().width(), StageManager::Get().height());
    mItemList->onShow();
}

void ProductListWidget::hide() {
    // Set before the out animation, during which the list is still on screen but must not take a
    // selection.
    mLeaving = true;
    mItemList->onHide();
    playAnim("out", nullptr, true);
}

void ProductListWidget::onHide() {
    if (mResizeHandle) {
        StageManager::Get().removeResizeFunction(mResizeHandle);
        // The empty handle lets the next onShow register again.
        mResizeHandle = Callback();
    }
    AnimatedGpuUiComponent::onHide();
}

void ProductListWidget::onResize(double, double) {
    const auto& l = *mLayout;
    const BasePlayController* controller = PlayControllers::Running();
    // Any play type other than the proposal game's uses the speed markers. Without a running game
    // the proposal markers apply.
    const bool speed = controller && controller->client().playType != ProposalController::GAME_TYPE;
    const auto& listBottom = speed ? l.mc0_BottomHudTopLocatorGroup_mcSpeedGameScrollListBottom
                                   : l.mc0_BottomHudTopLocatorGroup_mcScrollListBottom;
    const auto& bgBottom = speed ? l.mc0_BottomHudTopLocatorGroup_mcSpeedGameScrollListBgBottom
                                 : l.mc0_BottomHudTopLocatorGroup_mcScrollListBgBottom;
    const auto& arrowBottom = speed ? l.mc0_BottomHudTopLocatorGroup_mcSpeedGameBottomArrow
                                    : l.mc0_BottomHudTopLocatorGroup_mcBottomArrow;
    auto& list = *l.mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcScrollList;
    auto& bg = *l.mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcListBg;
    auto& arrow = *l.mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowDown;
    // Both values are in the coordinates of the list's parent, so their difference is the height:
    // a marker at 620 and a list at 140 give 480. The arrow below needs only the position.
    list.setHeight(MarkerY(*listBottom, list) - list.y());
    bg.setHeight(MarkerY(*bgBottom, bg) - bg.y());
    arrow.setY(MarkerY(*arrowBottom, arrow));
}

void ProductListWidget::onItemSelected(const Item& item) {
    // Covers taps that arrive during the out animation or while the list is hidden; they make no
    // sound either.
    if (mLeaving || !visible()) return;
    PlaySounds::Click();
    if (mUseConfirmation) {
        // The choice is reported only once the popup confirms it.
        ItemDetailPopup::Show(item, [this](const Item& confirmed) { onItemConfirm(confirmed); });
        return;
    }
    onItemConfirm(item);
}

void ProductListWidget::onItemConfirm(const Item& item) {
    // The callback is empty until setup has been given one.
    if (mSelectCallback) mSelectCallback(item);
}

}  // namespace tulvane
