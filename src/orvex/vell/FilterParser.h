#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "orvex/vell/BitmapFilter.h"

namespace tulvane::orvex {

// The filters of a text field in clip data: a `filters` element with one `filter` per
// filter, whose `data` is the filter serialised as one AMF 3 typed object (the class
// alias names the kind, the members are its settings), each byte written as two
// capital letters from A to P (high half first).
//
// Filter data comes with downloaded packages, so only the registered kinds are read
// back, never by a generic class lookup: anything else (another alias, no typed
// object, letters outside A to P, an odd length, nested typed objects) is a
// ClipDataError.
class FilterParser {
public:
    FilterParser() = delete;

    // Registers the ten filter kinds under their aliases; repeating it changes nothing.
    static void Init();
    static bool Initialised();
    // The alias of a kind, as it travels inside the data.
    static const std::string& Alias(BitmapFilter::Kind kind);

    static void AppendFilterNode(pugi::xml_node targetXml,
                                 const std::vector<BitmapFilter>& filters);
    static std::vector<BitmapFilter> ReadFilterNode(const pugi::xml_node& sourceXml);

    // One filter to its letters and back.
    static std::string Encode(const BitmapFilter& filter);
    static BitmapFilter Decode(std::string_view letters);

    static void ResetForTests();
};

}  // namespace tulvane::orvex
