/*
 * Decides whether a row takes part in a game type and which name it shows, by looking up the
 * play-data row with the same id. The public question is answered from a memo on the row, and only
 * a miss reaches the virtual rule, so a derived kind changes the rule without touching the memo.
 */
#include "data/staticdata/BasePlayStaticDataObject.h"

#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/StaticRows.h"

namespace tulvane {

std::vector<std::shared_ptr<BasePlayStaticDataObject>> BasePlayStaticDataObject::GetAllInGame(
    const std::string& xmlKey, const std::string& gameType) {
    std::vector<std::shared_ptr<BasePlayStaticDataObject>> inGame;
    for (auto& row : StaticRows::All<BasePlayStaticDataObject>(xmlKey)) {
        if (!row->excludeFromGame(gameType)) inGame.push_back(std::move(row));
    }
    return inGame;
}

bool BasePlayStaticDataObject::excludeFromGame(const std::string& gameType) const {
    if (const auto held = mExcluded.find(gameType); held != mExcluded.end()) return held->second;
    const bool excluded = getExcludedInner(gameType);
    // A false answer is stored as well as a true one, so neither is worked out again.
    mExcluded[gameType] = excluded;
    return excluded;
}

std::string BasePlayStaticDataObject::name() const {
    const auto playData = PlayDataStaticDataObject::Get(id());
    // The attribute is tested first, so the empty default passed here is not used.
    if (playData && playData->hasAttribute("name")) return playData->getName("");
    return getText("name");
}

bool BasePlayStaticDataObject::getExcludedInner(const std::string& gameType) const {
    const auto playData = PlayDataStaticDataObject::Get(id());
    return playData && playData->excludeFromGame(gameType);
}

}  // namespace tulvane
