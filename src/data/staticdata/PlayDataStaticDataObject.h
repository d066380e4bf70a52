#pragma once

#include <memory>
#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A play-data row: the display name of a category, slot or tag of the same id, and
// whether that row takes part in each game type.
class PlayDataStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "categorygrammar";
    static inline const std::string TYPE_PROPOSAL = "proposal";
    static inline const std::string TYPE_SPEED = "speed";
    // Named by the data; no game of these types exists.
    static inline const std::string TYPE_MEMORY = "memory";
    static inline const std::string TYPE_UNLIKE = "unlike";

    static std::shared_ptr<PlayDataStaticDataObject> Get(const std::string& id);

    std::string getName(const std::string& defaultName) const;
    // The field named by the type followed by "Exclude" is "1".
    bool excludeFromGame(const std::string& type) const;
};

}  // namespace tulvane
