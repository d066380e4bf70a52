/*
 * Forwards each call to the series the list holds at that moment, keeping no copy of the items.
 */
#include "orvex/controls/PooledListData.h"

#include "orvex/controls/PooledList.h"

namespace tulvane::orvex {

platform::controls::ItemSeries& PooledListData::items() const {
    // The list must already hold a series here, as the pointer is dereferenced directly.
    return *list_.items();
}

int PooledListData::length() const {
    return items().count();
}

const platform::controls::ListItem& PooledListData::itemAt(int index) const {
    return items().at(index);
}

void PooledListData::updateItemAt(int index) {
    items().refreshAt(index);
}

bool PooledListData::removeItem(const platform::controls::ListItem& item) {
    return items().erase(item);
}

}  // namespace tulvane::orvex
