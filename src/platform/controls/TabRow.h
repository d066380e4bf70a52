#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ItemSeries.h"
#include "platform/controls/TapButton.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A row of tabs, one per item, of which one is selected. The tabs are buttons that
// the tab maker makes, in item order, once each: tab i is what the maker gave at its
// (i + 1)-th call, and when the maker gives nothing the items after that have no tab.
// A tap on a tab selects it; the first tab is selected once tabs exist. `change`
// fires whenever the selected index changes.
class TabRow : public ControlBase {
public:
    using TabMaker = std::function<std::shared_ptr<TapButton>()>;

    TabRow();
    ~TabRow() override;

    const std::shared_ptr<ItemSeries>& items() const { return items_; }
    void setItems(std::shared_ptr<ItemSeries> items);
    void setTabMaker(TabMaker maker);

    // -1 while nothing is selected. An index without a tab is not taken.
    int selected() const { return selected_; }
    void setSelected(int index);
    // Null while nothing is selected.
    const ListItem* selectedItem() const;
    const std::vector<std::shared_ptr<TapButton>>& tabs() const { return tabs_; }

    double gap() const { return gap_; }
    void setGap(double gap);

    platform::Signal<> change;

    void dispose() override;

protected:
    void layout() override;
    // Puts the tabs in a row from the left, `gap` apart, in tab order.
    virtual void placeTabs();

private:
    void makeTabs();
    void dropTabs(std::size_t keep);
    void showSelection();

    std::shared_ptr<ItemSeries> items_ = std::make_shared<ItemSeries>();
    platform::Signal<const ItemSeries::Change&>::Id itemsHook_ = 0;
    TabMaker maker_;
    bool makerDone_ = false;
    std::vector<std::shared_ptr<TapButton>> tabs_;
    std::vector<platform::Signal<>::Id> tabHooks_;
    int selected_ = -1;
    double gap_ = 0;
};

}  // namespace tulvane::platform::controls
