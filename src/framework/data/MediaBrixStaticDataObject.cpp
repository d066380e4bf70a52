/*
 * Builds the settings bag for an ad unit from fixed entries, texts of the unit's own row and
 * values of the current session. Picture paths pass through the session first, so the bag carries
 * asset paths rather than the bare row values.
 */
#include "framework/data/MediaBrixStaticDataObject.h"

#include "framework/core/SessionData.h"

namespace tulvane {

Value MediaBrixStaticDataObject::contextObj() const {
    const auto& session = SessionData::Get();
    auto asset = [&session](const std::string& path) {
        return Value(session.addAssetPath(Value(path)));
    };
    const Value context = Value::BagOf({
        {"version", "2.0"},
        {"adUnit", adUnit()},
        {"adInstance", id()},
        {"top", "180"},
        {"title", title()},
        {"psf", session.basePath() + "mediabrix/mediabrix.html"},
        {"confirmText", confirmText()},
        {"iconURL", asset(iconURL())},
        {"rewardsBackgroundURL", asset(rewardsBackgroundURL())},
        {"adVerification", "mbVerify"},
        {"rewardConfirmation", "mbConfirm"},
        {"adClosed", "mbClose"},
        {"uid", session.myUserId()},
        {"rewardText", rewardText()},
        {"rewardIcon", asset(iconURL())},
        {"rescueText", rescueText()},
        {"rescueTitle", rescueTitle()},
        {"enticeText", enticeText()},
        {"optinbuttonText", optinButtonText()},
        // The title the ad service shows is the application's name of the deployment.
        {"gameName", session.appName()},
    });
    // A "flex" unit gets no such member at all, which differs from holding null. `context` is
    // const, yet `set` still adds to the bag it refers to.
    if (type() == TYPE_VIEW || type() == TYPE_REWARD) context.set("rewardEncryption", nullptr);
    return context;
}

}  // namespace tulvane
