#pragma once

#include <vector>

#include "platform/controls/ListItem.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// The items a list or a tab row shows, in order, telling its controls of every change.
class ItemSeries {
public:
    struct Change {
        enum class Kind { Reset, Added, Removed, Refreshed };
        Kind kind = Kind::Reset;
        int index = -1;  // none for Reset
    };

    ItemSeries() = default;
    explicit ItemSeries(std::vector<ListItem> items) : items_(std::move(items)) {}

    int count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range outside 0..count-1.
    const ListItem& at(int index) const;
    // -1 when it is not here.
    int find(const ListItem& item) const;

    void append(ListItem item);
    // At 0..count.
    void insertAt(int index, ListItem item);
    void eraseAt(int index);
    // The first of that item; false when there is none.
    bool erase(const ListItem& item);
    void replaceAll(std::vector<ListItem> items);
    // Tells the controls to show the item at the index again (it changed inside).
    void refreshAt(int index);

    platform::Signal<const Change&> changed;

private:
    void check(int index, int limit) const;

    std::vector<ListItem> items_;
};

}  // namespace tulvane::platform::controls
