#include "controller/load/LoadStateAssets.h"

#include "framework/comm/AssetManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/data/StaticDataManager.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/sound/SoundManager.h"

namespace tulvane {

namespace {

bool IsTrue(const pugi::xml_node& row, const char* attribute) {
    return std::string(row.attribute(attribute).value()) == "true";
}

}  // namespace

double LoadStateAssets::progress() {
    return AssetManager::Get().progress();
}

Callback LoadStateAssets::arrived() {
    // Keyed to this step: a load of an earlier start that arrives late changes
    // nothing that a new step reads.
    return Callback::Keyed(this, [this] { --mNumLoading; });
}

void LoadStateAssets::loadRow(const pugi::xml_node& row) {
    const std::string type = row.attribute("type").value();
    const std::string id = row.attribute("id").value();
    const std::string url = row.attribute("url").value();
    auto& session = SessionData::Get();
    if (type == "movie" && Config::IsDevice && Config::Platform == Config::PLATFORM_IPHONE) {
        onMovieSkipped(url);
        return;
    }
    if (type == "atlas" || type == "font") {
        const std::string img = session.addAssetPath(row.attribute("imgurl").value());
        const std::string xml = session.addAssetPath(row.attribute("xmlurl").value());
        if (type == "atlas")
            AtlasManager::LoadTextureAtlas(id, img, xml, arrived());
        else
            FontManager::LoadBitmapFont(id, img, xml, arrived());
    } else if (type == "stf") {
        StfManager::Get().loadStf(id, session.addAssetPath(url, false, true), arrived());
    } else {
        AssetManager::Get().loadAsset(id, session.addAssetPath(url, false, true), arrived(), -1,
                                      true, 10, row.attribute("loaderType").value());
    }
    // After the call: a load that completed at once has already counted itself down.
    ++mNumLoading;
}

void LoadStateAssets::startLoad() {
    mNumLoading = 0;
    auto& data = StaticDataManager::Get();
    for (const pugi::xml_node& row : data.getAssets()) loadRow(row);
    for (const pugi::xml_node& row : data.getSounds())
        if (IsTrue(row, "preLoad")) SoundManager::Get().loadSoundFromXML(row);
    mIssued = true;
    // Fonts, atlases and plain files wait in the asset loader's queue until it starts.
    AssetManager::Get().start();
}

}  // namespace tulvane
