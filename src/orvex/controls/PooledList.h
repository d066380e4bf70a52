#pragma once

#include <memory>
#include <vector>

#include "orvex/controls/PooledListData.h"
#include "platform/controls/ItemList.h"

namespace tulvane::orvex {

// The scrolling list of clip data: the kit's virtualised list, which pools its rows
// (a row that scrolls out of view shows the next item that scrolls in), with the
// authored size and its tiled-rows layout.
class PooledList : public platform::controls::ItemList {
public:
    using ListItem = platform::controls::ListItem;

    PooledList() : data_(*this) {}

    // The class of the rows: a kind derived from the kit's list cell.
    template <class Renderer>
    void setItemRendererType() {
        setCellMaker([] { return std::make_shared<Renderer>(); });
    }
    void setItemRendererType(CellMaker maker) { setCellMaker(std::move(maker)); }

    // Shows these items, in order, in place of all rows.
    void setData(std::vector<ListItem> items) {
        setItems(std::make_shared<platform::controls::ItemSeries>(std::move(items)));
    }
    PooledListData& dataProvider() { return data_; }

    int selectedIndex() const { return pick(); }
    void setSelectedIndex(int index) { setPick(index); }
    const ListItem* selectedItem() const { return pickedItem(); }

    double verticalScrollPosition() const { return scrollY(); }
    double maxVerticalScrollPosition() const { return maxScrollY(); }
    void scrollToPosition(double horizontal, double vertical) { scrollTo(horizontal, vertical); }
    bool snapToPages() const { return pageSnap(); }
    void setSnapToPages(bool on) { setPageSnap(on); }

private:
    PooledListData data_;
};

}  // namespace tulvane::orvex
