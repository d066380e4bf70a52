#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/WeightedArray.h"
#include "framework/data/StaticDataManager.h"
#include "framework/data/StaticDataObject.h"

namespace tulvane {

// The lines of one quote type (the row id), each a `variation` with its `text` and up to
// three conditions: a story position, a client character and a category. A client says
// a line drawn by weight: 1 to start, +100 for its story step, +10 for its character,
// +2 for the category; a condition that does not hold drops the line. The lines of each
// type, character, category and story position are prepared once for the process.
//
// The client of the running play lives in the hand-over record of play, above this
// layer, so the start-up hands in where to read it.
class QuoteStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "quote";
    static inline const std::string CATEGORY_TOKEN = "%category%";
    static constexpr double BASE_WEIGHT = 1;
    static constexpr double STORY_STEP_WEIGHT = 100;
    static constexpr double CLIENT_WEIGHT = 10;
    static constexpr double CATEGORY_WEIGHT = 2;
    static constexpr double MISMATCH_WEIGHT = -100000;

    // What the choice needs of the client in play.
    struct Speaker {
        // The character id (the client record's `type`).
        std::string type;
        bool isWalkIn = false;
        // The client's story position; not read for a walk-in.
        std::int32_t mapPosition = 0;
    };
    using SpeakerSource = std::function<std::optional<Speaker>()>;

    static std::shared_ptr<QuoteStaticDataObject> Get(const std::string& id);
    static const StaticDataManager::RowMap* GetAll();
    static void SetSpeakerSource(SpeakerSource source) { sSpeaker = std::move(source); }
    // A line of the type for the client in play (for the category when one is given);
    // none, with a warning, when no line matches or no client is in play.
    static std::optional<std::string> GetQuote(const std::string& type,
                                               const std::optional<std::string>& category = {});
    // Every "%category%" replaced by the category's display name; unchanged without a
    // category or for one that names no category.
    static std::string DoReplace(const std::string& quote,
                                 const std::optional<std::string>& categoryId);
    static void ResetForTests();

    Value variations() const { return getElementList("variation"); }
    std::string client() const { return getText("client"); }
    std::string type() const { return getText("type"); }

private:
    static WeightedArray Prepare(const std::string& type, const Speaker& speaker,
                                 std::int32_t position, const std::optional<std::string>& category);
    static std::map<std::string, WeightedArray>& Cache();

    static inline SpeakerSource sSpeaker;
};

}  // namespace tulvane
