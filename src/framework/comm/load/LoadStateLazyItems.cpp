/*
 * Makes its calls in order and completes within startLoad, without checking any result of theirs.
 */
#include "framework/comm/load/LoadStateLazyItems.h"

#include <string>

#include "framework/comm/AssetManager.h"
#include "framework/data/DataManager.h"
#include "framework/data/StaticDataManager.h"
#include "framework/sound/SoundManager.h"

namespace tulvane {

void LoadStateLazyItems::startLoad() {
    DataManager::Get().loadLazyItems();
    // A row without the attribute reads as an empty text in pugixml, so only an exact "true"
    // counts.
    for (const pugi::xml_node& row : StaticDataManager::Get().getSounds())
        if (std::string(row.attribute("lazyLoad").value()) == "true")
            SoundManager::Get().loadSoundFromXML(row);
    AssetManager::Get().start();
    mIsComplete = true;
}

}  // namespace tulvane
