/*
 * Shows a long series of items with a small set of reused rows. A change in the series adjusts the
 * pick, sends the rows back to the pool and places them afresh; scrolling and layout move just the
 * rows that leave or enter the view. The first item's row is measured before placing, because the
 * grid computes the visible index range from that size. Rows in use are keyed by item index, and
 * spare ones wait hidden in the pool.
 */
#include "platform/controls/ItemList.h"

namespace tulvane::platform::controls {

using Kind = ItemSeries::Change::Kind;

ItemList::ItemList() {
    itemsHook_ =
        items_->changed.connect([this](const ItemSeries::Change& c) { onItemsChanged(c); });
}

ItemList::~ItemList() {
    // The series is shared and may outlive the list, while the hook captures this.
    items_->changed.disconnect(itemsHook_);
    // Rows can be held elsewhere too, so they are told to let go of the list.
    for (auto& [i, cell] : shown_) cell->forgetOwner();
    for (auto& cell : pool_) cell->forgetOwner();
}

void ItemList::setItems(std::shared_ptr<ItemSeries> items) {
    items_->changed.disconnect(itemsHook_);
    items_ = items ? std::move(items) : std::make_shared<ItemSeries>();
    itemsHook_ =
        items_->changed.connect([this](const ItemSeries::Change& c) { onItemsChanged(c); });
    onItemsChanged(ItemSeries::Change{Kind::Reset, -1});
}

void ItemList::setCellMaker(CellMaker maker) {
    maker_ = std::move(maker);
    dropCells();
    // Rows from another maker may differ in size.
    measured_ = false;
    layout();
}

void ItemList::setLayoutOptions(const TileGridLayout::Options& options) {
    grid_.setOptions(options);
    layout();
}

const ListItem* ItemList::pickedItem() const {
    return pick_ >= 0 && pick_ < items_->count() ? &items_->at(pick_) : nullptr;
}

void ItemList::setPick(int index) {
    // -1 clears the pick. Setting the same index again stops here, so change does not fire twice.
    if (index < -1 || index >= items_->count() || index == pick_) return;
    pick_ = index;
    for (const auto& [i, cell] : shown_) cell->setSelected(i == pick_);
    change.emit();
}

std::shared_ptr<ListCell> ItemList::cellAt(int index) const {
    const auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

void ItemList::onItemsChanged(const ItemSeries::Change& c) {
    switch (c.kind) {
        case Kind::Reset:
            measured_ = false;
            scrollTo(0, 0);
            if (pick_ != -1) {
                pick_ = -1;
                change.emit();
            }
            break;
        case Kind::Added:
            if (c.index == 0) measured_ = false;
            // Keeps the pick on its item: with 4 picked, an insert at 2 makes it 5. At -1 nothing
            // moves, as added indexes start at 0.
            if (pick_ >= c.index) ++pick_;
            break;
        case Kind::Removed:
            if (c.index == 0) measured_ = false;
            // With 4 picked, removing 2 makes it 3; removing 4 itself clears the pick.
            if (pick_ > c.index) {
                --pick_;
            } else if (pick_ == c.index) {
                pick_ = -1;
                change.emit();
            }
            break;
        case Kind::Refreshed:
            // An item out of view needs nothing, as its row is bound when it scrolls in.
            if (auto cell = cellAt(c.index)) bindCell(*cell, c.index);
            return;
    }
    // Every row is given its item again: all go back to the pool first, so that measuring
    // takes one from there.
    releaseCells();
    ScrollingPane::layout();
    if (!measured_) measureItem();
    placeCells(true);
}

void ItemList::releaseCells() {
    for (auto& [i, cell] : shown_) {
        cell->setVisible(false);
        pool_.push_back(cell);
    }
    shown_.clear();
}

void ItemList::dropCells() {
    for (auto& [i, cell] : shown_) cell->removeFromParent(true);
    for (auto& cell : pool_) cell->removeFromParent(true);
    shown_.clear();
    pool_.clear();
    range_ = {0, 0};
}

std::shared_ptr<ListCell> ItemList::takeCell(bool& made) {
    // Tells the caller to fire rendererAdd, which has to wait until the row is bound.
    made = pool_.empty();
    if (!made) {
        auto cell = pool_.back();
        pool_.pop_back();
        cell->setVisible(true);
        return cell;
    }
    auto cell = maker_ ? maker_() : std::make_shared<ListCell>();
    ++made_;
    content().addChild(cell);
    return cell;
}

void ItemList::bindCell(ListCell& cell, int index) {
    cell.bind(this, index, items_->at(index));
    cell.setSelected(index == pick_);
}

// Every row is as large as the row made for the first item.
void ItemList::measureItem() {
    // Set before the work, so that a layout() reached from here does not measure again. An empty
    // series counts as measured too; its first item arrives at index 0, which clears the flag.
    measured_ = true;
    if (items_->count() == 0) {
        itemWidth_ = itemHeight_ = 0;
        return;
    }
    bool made = false;
    auto cell = takeCell(made);
    bindCell(*cell, 0);
    cell->validate();
    itemWidth_ = cell->width();
    itemHeight_ = cell->height();
    // Back to the pool, from which placeCells() can take it for a visible item.
    cell->setVisible(false);
    pool_.push_back(cell);
    if (made) rendererAdd.emit(*cell);
}

void ItemList::placeCells(bool rebind) {
    // Setting the content size may lead back here through layout() or scrollChanged(), while
    // shown_ is half updated.
    if (placing_) return;
    placing_ = true;
    grid_.measure(viewWidth(), viewHeight(), itemWidth_, itemHeight_, items_->count());
    setContentSize(grid_.contentWidth(), grid_.contentHeight());
    range_ = grid_.inView(scrollX(), scrollY());
    for (auto it = shown_.begin(); it != shown_.end();) {
        // The range excludes its end. Going from 0..10 to 3..13 frees rows 0 to 2, which then
        // serve items 10 to 12.
        if (!rebind && it->first >= range_.first && it->first < range_.second) {
            ++it;
            continue;
        }
        it->second->setVisible(false);
        pool_.push_back(it->second);
        it = shown_.erase(it);
    }
    std::vector<std::shared_ptr<ListCell>> added;
    for (int i = range_.first; i < range_.second; ++i) {
        // Creates an empty entry for an index not yet shown; it is filled just below.
        auto& slot = shown_[i];
        if (!slot) {
            bool made = false;
            slot = takeCell(made);
            bindCell(*slot, i);
            if (made) added.push_back(slot);
        }
        const gpu::GpuPoint at = grid_.place(i, slot->width(), slot->height());
        slot->setPosition(at.x, at.y);
    }
    placing_ = false;
    // Fired after placing_ is cleared, so a listener that changes the list gets its rows placed.
    for (const auto& cell : added) rendererAdd.emit(*cell);
}

void ItemList::layout() {
    ScrollingPane::layout();
    if (!measured_) measureItem();
    placeCells(false);
}

void ItemList::scrollChanged() {
    if (placing_) return;
    // Rows sit at fixed places in the content, so a scroll within the same range needs no work
    // here.
    if (grid_.inView(scrollX(), scrollY()) != range_) placeCells(false);
}

void ItemList::dispose() {
    // Stops series changes from rebuilding rows after the disposal.
    items_->changed.disconnect(itemsHook_);
    itemsHook_ = 0;
    shown_.clear();
    pool_.clear();
    ScrollingPane::dispose();
}

}  // namespace tulvane::platform::controls
