#pragma once

#include "platform/controls/ItemSeries.h"

namespace tulvane::orvex {

class PooledList;

// The items of a pooled list as the screens reach them. It stands for the list's
// current items: a list given new items is reached through it too.
class PooledListData {
public:
    explicit PooledListData(const PooledList& list) : list_(list) {}

    int length() const;
    const platform::controls::ListItem& itemAt(int index) const;
    // The row that shows the item at the index shows it again.
    void updateItemAt(int index);
    // Takes the item out of the rows at once; false when the list does not hold it.
    bool removeItem(const platform::controls::ListItem& item);

private:
    platform::controls::ItemSeries& items() const;

    const PooledList& list_;
};

}  // namespace tulvane::orvex
