/*
 * Reads the play-data rows that BasePlayStaticDataObject consults for names and exclusions.
 */
#include "data/staticdata/PlayDataStaticDataObject.h"

#include "data/staticdata/StaticRows.h"

namespace tulvane {

std::shared_ptr<PlayDataStaticDataObject> PlayDataStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<PlayDataStaticDataObject>(KEY, id);
}

std::string PlayDataStaticDataObject::getName(const std::string& defaultName) const {
    return hasAttribute("name") ? getText("name") : defaultName;
}

bool PlayDataStaticDataObject::excludeFromGame(const std::string& type) const {
    // For "speed" the field read is "speedExclude"; a text other than "1" leaves the row in the
    // game.
    return getText(type + "Exclude") == "1";
}

}  // namespace tulvane
