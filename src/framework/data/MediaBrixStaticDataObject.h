#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"
#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A web-ad unit of the browser build, with the context object its ad player receives.
class MediaBrixStaticDataObject : public StaticDataObject {
public:
    static inline const std::string TYPE_FLEX = "flex";
    static inline const std::string TYPE_VIEW = "view";
    static inline const std::string TYPE_REWARD = "reward";

    std::string type() const { return getOwnText("type"); }
    std::string adUnit() const { return getOwnText("adUnit"); }
    std::string title() const { return getOwnText("title"); }
    std::string rescueTitle() const { return getOwnText("rescueTitle"); }
    std::string confirmText() const { return getOwnText("confirmText"); }
    std::string rewardText() const { return getOwnText("rewardText"); }
    std::string optinButtonText() const { return getOwnText("optinButtonText"); }
    std::string enticeText() const { return getOwnText("enticeText"); }
    std::string rescueText() const { return getOwnText("rescueText"); }
    std::string iconURL() const { return getOwnText("iconURL"); }
    std::string rewardsBackgroundURL() const { return getOwnText("rewardsBackgroundURL"); }

    // A new bag at each call. The ad url that a server would send for the unit is not
    // kept on the device, so `rewardEncryption` is null for every type that has one.
    Value contextObj() const;
};

}  // namespace tulvane
