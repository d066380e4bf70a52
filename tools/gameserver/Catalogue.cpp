/*
 * Loads tables of rows from XML files in a folder and finds the items, vendors and rewards that
 * belong to the place nearest a position. Rows are checked as they are read, and one that fails is
 * logged and left out while the load goes on. Queries only read the tables: the position picks the
 * vendors, and the vendors' ids then pick the items and rewards.
 */
#include "gameserver/Catalogue.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "framework/core/datatypes/Lang.h"

namespace tulvane::gameserver {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

// The data rows of one file, each as a map of its attributes; the ids named must be safe.
std::vector<Value> ReadRows(const std::filesystem::path& file,
                            std::initializer_list<const char*> idFields,
                            const Catalogue::Log& log) {
    std::vector<Value> rows;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str());
    // A file that is missing or does not parse gives an empty table, so the other files still
    // load. The log may be an empty function and is tested before each use.
    if (!parsed) {
        if (log) log("catalogue: " + file.string() + " not read: " + parsed.description());
        return rows;
    }
    // Only "data" elements directly below the root are read; other elements and deeper ones are
    // passed over.
    for (pugi::xml_node element : document.document_element().children("data")) {
        const Value row = Value::NewBag();
        for (pugi::xml_attribute attribute : element.attributes())
            row.set(attribute.name(), Value(attribute.value()));
        // The row's own id must be there; the ids it names may be empty.
        bool safe = Catalogue::SafeId(row["id"].asText());
        // One refused id, such as "a/b", drops the whole row and not just that field.
        for (const char* field : idFields) {
            const std::string named = row[field].asText();
            safe = safe && (named.empty() || Catalogue::SafeId(named));
        }
        if (!safe) {
            if (log)
                log("catalogue: a row of " + file.filename().string() +
                    " with an unsafe id is left out");
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

// The great-circle angle between two points, in radians.
double Angle(double lat1, double long1, double lat2, double long2) {
    const double p1 = lat1 * kDegreesToRadians, p2 = lat2 * kDegreesToRadians;
    const double dp = p2 - p1, dl = (long2 - long1) * kDegreesToRadians;
    // This is the haversine formula. For latitudes 0 and 90 on one meridian h is 0.5, and the
    // result is a quarter circle, pi / 2. The squared sine also handles the date line: longitudes
    // 179 and -179 count as 2 degrees apart.
    const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can lift h slightly above 1 for points on opposite sides of the globe, where asin
    // would give NaN; the cap prevents that.
    return 2 * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

bool Catalogue::SafeId(const std::string& id) {
    // Single dots are allowed but two in a row are not, so "a.b" passes while "a..b" and a step to
    // a parent folder are refused. Slashes fail the character test below.
    if (id.empty() || id.find("..") != std::string::npos) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// Searches the rows in file order, so the first one wins if an id occurs twice. An unknown id
// gives an unset value.
Value Catalogue::reward(const std::string& id) const {
    for (const Value& row : mRewards) {
        if (row["id"] == Value(id)) return row;
    }
    return Value();
}

Catalogue Catalogue::FromFolder(const std::filesystem::path& folder, const Log& log) {
    Catalogue catalogue;
    catalogue.mCategories = ReadRows(folder / "categories.xml", {}, log);
    catalogue.mSlots = ReadRows(folder / "slots.xml", {}, log);
    catalogue.mTags = ReadRows(folder / "tags.xml", {}, log);
    catalogue.mItems = ReadRows(folder / "items.xml", {"vendorId"}, log);
    catalogue.mRewards = ReadRows(folder / "rewards.xml", {"vendorId"}, log);
    for (const Value& vendor : ReadRows(folder / "vendors.xml", {"logo"}, log)) {
        // The coordinates are parsed once here and kept beside the row, so a query works on
        // numbers while the reply still carries the row as it was read.
        const double latitude = Lang::TextToNumber(vendor["lat"].asText());
        const double longitude = Lang::TextToNumber(vendor["long"].asText());
        // Both attributes must be present and give finite numbers, because the distance formula
        // needs a real place for each vendor kept.
        if (!vendor.has("lat") || !vendor.has("long") || !std::isfinite(latitude) ||
            !std::isfinite(longitude)) {
            if (log)
                log("catalogue: vendor " + vendor["id"].asText() + " has no place and is left out");
            continue;
        }
        catalogue.mVendors.push_back({vendor, latitude, longitude});
    }
    return catalogue;
}

Value Catalogue::ListOf(const std::vector<Value>& rows) {
    const Value list = Value::NewList();
    for (const Value& row : rows) list.push(row);
    return list;
}

Value Catalogue::categoryTree() const {
    return Value::BagOf(
        {{"category", ListOf(mCategories)}, {"slot", ListOf(mSlots)}, {"tag", ListOf(mTags)}});
}

// Works in two passes: the first finds the closest vendor, the second collects the vendors that
// share its place. Starting from infinity lets the first vendor in, and the strict comparison
// keeps the earlier one on a tie.
Value Catalogue::itemsNear(double latitude, double longitude) const {
    double nearest = std::numeric_limits<double>::infinity();
    const PlacedVendor* closest = nullptr;
    for (const PlacedVendor& vendor : mVendors) {
        const double angle = Angle(latitude, longitude, vendor.latitude, vendor.longitude);
        if (angle < nearest) {
            nearest = angle;
            closest = &vendor;
        }
    }
    std::vector<Value> vendors, items, rewards;
    std::set<std::string> ids;
    if (closest) {
        for (const PlacedVendor& vendor : mVendors) {
            // Places are compared exactly, not by distance. With vendors at (48, 2), (48, 2) and
            // (48.1, 2) and a position of (48, 2), the first two are returned. A vendor equally
            // far away in another direction is not.
            if (vendor.latitude != closest->latitude || vendor.longitude != closest->longitude)
                continue;
            vendors.push_back(vendor.row);
            ids.insert(vendor.row["id"].asText());
        }
    }
    // Without vendors the id set is empty, and all three lists come back empty. A row with an
    // empty vendorId never matches, because vendors with an empty id were left out on loading.
    for (const Value& item : mItems)
        if (ids.count(item["vendorId"].asText())) items.push_back(item);
    for (const Value& reward : mRewards)
        if (ids.count(reward["vendorId"].asText())) rewards.push_back(reward);
    return Value::BagOf(
        {{"item", ListOf(items)}, {"vendor", ListOf(vendors)}, {"reward", ListOf(rewards)}});
}

}  // namespace tulvane::gameserver
