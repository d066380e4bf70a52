/*
 * Keeps one button per item of a shared series and holds the selection as a single index. Changes
 * to the items, the maker or the gap all end in layout(), which makes or drops tabs, picks a
 * default selection, places the row and then reports. The tab and hook vectors run in parallel, so
 * they must grow and shrink together.
 */
#include "platform/controls/TabRow.h"

namespace tulvane::platform::controls {

TabRow::TabRow() {
    setItems(items_);
}

TabRow::~TabRow() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->triggered.disconnect(tabHooks_[i]);
    if (itemsHook_) items_->changed.disconnect(itemsHook_);
}

void TabRow::setItems(std::shared_ptr<ItemSeries> items) {
    // The hook id belongs to the old series, so it is let go before items_ is replaced.
    if (itemsHook_) items_->changed.disconnect(itemsHook_);
    items_ = items ? std::move(items) : std::make_shared<ItemSeries>();
    itemsHook_ = items_->changed.connect([this](const ItemSeries::Change&) { layout(); });
    layout();
}

void TabRow::setTabMaker(TabMaker maker) {
    dropTabs(0);
    maker_ = std::move(maker);
    makerDone_ = false;
    layout();
}

void TabRow::setGap(double gap) {
    gap_ = gap;
    layout();
}

const ListItem* TabRow::selectedItem() const {
    if (selected_ < 0 || selected_ >= items_->count()) return nullptr;
    return &items_->at(selected_);
}

void TabRow::setSelected(int index) {
    // -1 clears the selection, but the next layout() selects tab 0 again if there are tabs.
    if (index < -1 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    selected_ = index;
    showSelection();
    change.emit();
}

void TabRow::showSelection() {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setSelected(static_cast<int>(i) == selected_);
}

void TabRow::makeTabs() {
    const auto wanted = static_cast<std::size_t>(items_->count());
    if (tabs_.size() > wanted) dropTabs(wanted);
    while (tabs_.size() < wanted && maker_ && !makerDone_) {
        auto tab = maker_();
        if (!tab) {
            // Remembered so that later layouts do not ask this maker again; setTabMaker() clears
            // it.
            makerDone_ = true;
            break;
        }
        // The captured index stays right because tabs are dropped from the end only.
        const int index = static_cast<int>(tabs_.size());
        tabHooks_.push_back(tab->triggered.connect([this, index] { setSelected(index); }));
        tabs_.push_back(tab);
        addChild(tab);
    }
}

void TabRow::dropTabs(std::size_t keep) {
    while (tabs_.size() > keep) {
        tabs_.back()->triggered.disconnect(tabHooks_.back());
        removeChild(tabs_.back().get());
        tabs_.pop_back();
        tabHooks_.pop_back();
    }
    if (selected_ >= static_cast<int>(tabs_.size())) selected_ = -1;
}

void TabRow::layout() {
    const int before = selected_;
    makeTabs();
    if (selected_ < 0 && !tabs_.empty()) selected_ = 0;
    showSelection();
    placeTabs();
    // Comes last, so listeners find the tabs already made, marked and placed.
    if (selected_ != before) change.emit();
}

void TabRow::placeTabs() {
    double x = 0;
    for (const auto& tab : tabs_) {
        tab->setPosition(x, 0);
        // Widths 40 and 60 with a gap of 5 put the first three tabs at 0, 45 and 110.
        x += tab->width() + gap_;
    }
}

void TabRow::dispose() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->triggered.disconnect(tabHooks_[i]);
    tabs_.clear();
    tabHooks_.clear();
    ControlBase::dispose();
}

}  // namespace tulvane::platform::controls
