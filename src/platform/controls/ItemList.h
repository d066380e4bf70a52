#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/ItemSeries.h"
#include "platform/controls/ListCell.h"
#include "platform/controls/ScrollingPane.h"
#include "platform/controls/TileGridLayout.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A scrolling list of items laid out as tiles (see TileGridLayout), with rows only for
// the items in view: a row that scrolls out of view goes to a pool and comes back for
// an item that scrolls in, so the number of rows made stays near what the view holds
// however long the list is. Every row has the size of the row made for the first item.
//
// Picking: a tap on a row picks its item; `change` fires whenever the picked index
// changes (also when code sets it, and back to -1). `rendererAdd` fires for each row
// made, once it shows its first item.
class ItemList : public ScrollingPane {
public:
    using CellMaker = std::function<std::shared_ptr<ListCell>()>;

    ItemList();
    ~ItemList() override;

    const std::shared_ptr<ItemSeries>& items() const { return items_; }
    // New items start at the top, with nothing picked.
    void setItems(std::shared_ptr<ItemSeries> items);
    // What makes rows (none: plain ListCell rows). The rows made so far go.
    void setCellMaker(CellMaker maker);

    const TileGridLayout& grid() const { return grid_; }
    void setLayoutOptions(const TileGridLayout::Options& options);

    // -1 while nothing is picked; an index outside the items is not taken.
    int pick() const { return pick_; }
    void setPick(int index);
    const ListItem* pickedItem() const;

    // The row that shows the item now, or null.
    std::shared_ptr<ListCell> cellAt(int index) const;
    // Rows made since the list was made, and those showing items now.
    int cellsMade() const { return made_; }
    int cellsShown() const { return static_cast<int>(shown_.size()); }

    platform::Signal<> change;
    platform::Signal<ListCell&> rendererAdd;

    void dispose() override;

protected:
    void layout() override;
    void scrollChanged() override;

private:
    void onItemsChanged(const ItemSeries::Change& change);
    void dropCells();
    void releaseCells();
    void measureItem();
    // Shows rows for the items in view; with `rebind` every row is given its item again.
    void placeCells(bool rebind);
    std::shared_ptr<ListCell> takeCell(bool& made);
    void bindCell(ListCell& cell, int index);

    std::shared_ptr<ItemSeries> items_ = std::make_shared<ItemSeries>();
    platform::Signal<const ItemSeries::Change&>::Id itemsHook_ = 0;
    CellMaker maker_;
    TileGridLayout grid_;
    double itemWidth_ = 0, itemHeight_ = 0;
    bool measured_ = false;
    bool placing_ = false;
    std::map<int, std::shared_ptr<ListCell>> shown_;
    std::vector<std::shared_ptr<ListCell>> pool_;
    std::pair<int, int> range_{0, 0};
    int pick_ = -1;
    int made_ = 0;
};

}  // namespace tulvane::platform::controls
