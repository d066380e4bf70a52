/*
 * Keeps an ordered list of items and signals each change made through it. The index is checked
 * first, then the list is altered, then the signal goes out, so listeners already see the new
 * contents and count.
 */
#include "platform/controls/ItemSeries.h"

#include <stdexcept>
#include <string>

namespace tulvane::platform::controls {

using Kind = ItemSeries::Change::Kind;

// The limit itself is allowed: inserting passes count(), access to an item count() - 1. In an
// empty series the latter is -1, so every index throws.
void ItemSeries::check(int index, int limit) const {
    if (index < 0 || index > limit)
        throw std::out_of_range("item index " + std::to_string(index) + " of " +
                                std::to_string(count()));
}

const ListItem& ItemSeries::at(int index) const {
    check(index, count() - 1);
    return items_[static_cast<std::size_t>(index)];
}

int ItemSeries::find(const ListItem& item) const {
    for (int i = 0; i < count(); ++i)
        if (items_[static_cast<std::size_t>(i)] == item) return i;
    return -1;
}

void ItemSeries::append(ListItem item) {
    insertAt(count(), std::move(item));
}

void ItemSeries::insertAt(int index, ListItem item) {
    check(index, count());
    items_.insert(items_.begin() + index, std::move(item));
    // The index is the item's new place; for a removal it is the place the item had.
    changed.emit(Change{Kind::Added, index});
}

void ItemSeries::eraseAt(int index) {
    check(index, count() - 1);
    items_.erase(items_.begin() + index);
    changed.emit(Change{Kind::Removed, index});
}

bool ItemSeries::erase(const ListItem& item) {
    const int index = find(item);
    if (index < 0) return false;
    eraseAt(index);
    return true;
}

void ItemSeries::replaceAll(std::vector<ListItem> items) {
    items_ = std::move(items);
    changed.emit(Change{Kind::Reset, -1});
}

void ItemSeries::refreshAt(int index) {
    check(index, count() - 1);
    // The stored item is untouched; the signal alone makes its row bind again.
    changed.emit(Change{Kind::Refreshed, index});
}

}  // namespace tulvane::platform::controls
