#pragma once

#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A row of an asset list: its room and icon urls below the asset path, movie urls
// mapped to their packages.
class AssetStaticDataObject : public StaticDataObject {
public:
    std::string roomUrl() const { return urlOf("roomUrl"); }
    std::string iconUrl() const { return urlOf("iconUrl"); }
    void loadData() {}

private:
    std::string urlOf(const char* attribute) const;
};

}  // namespace tulvane
