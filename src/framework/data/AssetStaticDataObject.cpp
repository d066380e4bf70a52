/*
 * Builds an asset url: the row's own attribute text goes below the asset path first, then
 * AssetManager converts the result.
 */
#include "framework/data/AssetStaticDataObject.h"

#include "framework/comm/AssetManager.h"
#include "framework/core/SessionData.h"

namespace tulvane {

std::string AssetStaticDataObject::urlOf(const char* attribute) const {
    return AssetManager::ConvertMovieToStfUrl(
        SessionData::Get().addAssetPath(Value(getOwnText(attribute))));
}

}  // namespace tulvane
