#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// The catalogue the server answers with, read once from the game's own data files
// (categories.xml, slots.xml, tags.xml, items.xml, vendors.xml and rewards.xml of one
// folder): each `data` row becomes a map of its attributes as texts. Ids become parts of
// file paths on the device, so a row whose id, vendor id or logo holds anything but
// letters, digits, ".", "_" and "-" (or "..") is left out. Vendors are placed by their
// `lat` and `long`; a vendor without a place is left out with its products and rewards.
// Read-only once made, so calls on several threads may share it.
class Catalogue {
public:
    using Log = std::function<void(const std::string&)>;

    Catalogue() = default;
    // A missing folder or file gives no rows of that kind.
    static Catalogue FromFolder(const std::filesystem::path& folder, const Log& log = nullptr);

    // {category: [...], slot: [...], tag: [...]}
    Value categoryTree() const;
    // The vendors nearest to the point (those placed where the nearest one is) with their
    // products and rewards: {item: [...], vendor: [...], reward: [...]}; empty lists when
    // no vendor is placed.
    Value itemsNear(double latitude, double longitude) const;

    // The reward row of the id; unset when there is none.
    Value reward(const std::string& id) const;
    // Not empty, only letters, digits, ".", "_" and "-", and no "..".
    static bool SafeId(const std::string& id);

private:
    struct PlacedVendor {
        Value row;
        double latitude = 0;
        double longitude = 0;
    };

    static Value ListOf(const std::vector<Value>& rows);

    std::vector<Value> mCategories;
    std::vector<Value> mSlots;
    std::vector<Value> mTags;
    std::vector<Value> mItems;
    std::vector<PlacedVendor> mVendors;
    std::vector<Value> mRewards;
};

}  // namespace tulvane::gameserver
