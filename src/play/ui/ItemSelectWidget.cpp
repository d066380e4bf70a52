/*
 * Wraps a pooled list as a product picker. setupData turns products into list rows for
 * ItemListRenderer cells, and a selection in the list comes back through onChange to the owner's
 * callback. While shown, a per-frame update keeps the scroll arrows in step with the list
 * position; onHide ends it.
 */
#include "play/ui/ItemSelectWidget.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/core/GameLoop.h"
#include "framework/core/debug/Debug.h"
#include "play/ui/ItemListRenderer.h"

namespace tulvane {

ItemSelectWidget::ItemSelectWidget(std::shared_ptr<orvex::PooledList> listAsset,
                                   SelectCallback itemSelectCallback,
                                   std::shared_ptr<platform::gpu::GpuNode> scrollUpArrow,
                                   std::shared_ptr<platform::gpu::GpuNode> scrollDownArrow)
    : GpuUiComponent(listAsset),
      mAsset(std::move(listAsset)),
      mItemSelectCallback(std::move(itemSelectCallback)),
      mUpArrow(std::move(scrollUpArrow)),
      mDownArrow(std::move(scrollDownArrow)) {
    Debug::Assert(static_cast<bool>(mItemSelectCallback), "Invalid callback passed in", 75);
    mChangeHook = mAsset->change.connect([this] { onChange(); });
    mAddHook = mAsset->rendererAdd.connect(
        [this](platform::controls::ListCell& cell) { onRendererAdd(cell); });
    mAsset->setItemRendererType<ItemListRenderer>();
    mAsset->setSnapToPages(false);
}

// The frame update and both list connections point back at this widget, and the list is shared and
// may live on, so all three are removed here.
ItemSelectWidget::~ItemSelectWidget() {
    onHide();
    mAsset->change.disconnect(mChangeHook);
    mAsset->rendererAdd.disconnect(mAddHook);
}

// No value and an empty vector differ: the first lists the whole catalogue, the second shows an
// empty list.
void ItemSelectWidget::setupData(const std::optional<std::vector<Item>>& itemList) {
    mListData = itemList ? *itemList : ItemStaticDataObject::GetAll();
    std::vector<platform::controls::ListItem> items;
    items.reserve(mListData.size());
    for (const Item& item : mListData)
        items.push_back(platform::controls::ListItem::Of(std::make_shared<Item>(item),
                                                         item ? item->name() : ""));
    mAsset->setData(std::move(items));
    refreshListDisplay();
}

// Updates every row in place, for when the marks of the products have changed but the products
// have not.
void ItemSelectWidget::refreshListDisplay() {
    auto& data = mAsset->dataProvider();
    for (int i = 0; i < data.length(); ++i) data.updateItemAt(i);
    updateArrows();
}

void ItemSelectWidget::onShow() {
    // Without arrows there is nothing to follow, so no frame update is registered.
    if (mUpArrow || mDownArrow) {
        mArrowUpdate =
            GameLoop::Get().registerUpdate(Callback::Member(this, &ItemSelectWidget::updateArrows));
    }
    updateArrows();
    GpuUiComponent::onShow();
}

void ItemSelectWidget::onHide() {
    // At the end of the process the frame loop may have gone first.
    if (mArrowUpdate && Singleton::Exists<GameLoop>()) {
        GameLoop::Get().unregisterUpdate(mArrowUpdate);
    }
    mArrowUpdate = Callback();
    GpuUiComponent::onHide();
}

// With a maximum scroll of 300, the up arrow shows from position 40 and the down arrow up to 260.
// A list too short to scroll has a maximum of 0, and 0 <= -40 fails, so neither shows.
void ItemSelectWidget::updateArrows() {
    const double position = mAsset->verticalScrollPosition();
    if (mUpArrow) mUpArrow->setVisible(position >= SCROLL_ARROW_OFFSET);
    if (mDownArrow)
        mDownArrow->setVisible(position <=
                               mAsset->maxVerticalScrollPosition() - SCROLL_ARROW_OFFSET);
}

void ItemSelectWidget::onChange() {
    // Clearing the selection below can signal a change again; this check ends that second call.
    if (mAsset->selectedIndex() == -1) return;
    const auto* picked = mAsset->selectedItem();
    const auto* row = picked ? picked->as<Item>() : nullptr;
    // Cleared before the owner hears of it, so no cell stays picked whatever it does.
    const Item item = row ? *row : nullptr;
    mAsset->setSelectedIndex(-1);
    if (item && mItemSelectCallback) mItemSelectCallback(item);
}

void ItemSelectWidget::onRendererAdd(platform::controls::ListCell& cell) {
    auto& data = mAsset->dataProvider();
    // The index is checked against the data, since a cell may be added without a valid row.
    if (cell.index() >= 0 && cell.index() < data.length()) data.updateItemAt(cell.index());
    if (cell.index() == 1) data.updateItemAt(0);
}

}  // namespace tulvane
