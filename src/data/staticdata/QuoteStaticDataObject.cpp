/*
 * Picks the line a client says. GetQuote asks the speaker source who is in play, has Prepare build
 * a weighted list when none is held for that situation, and draws from it. Prepare scores each
 * variation against its conditions and fills in the category name before storing the text, so a
 * draw returns finished text. A changed quote row or category name does not reach a list already
 * prepared.
 */
#include "data/staticdata/QuoteStaticDataObject.h"

#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

std::map<std::string, WeightedArray>& QuoteStaticDataObject::Cache() {
    static std::map<std::string, WeightedArray> cache;
    return cache;
}

void QuoteStaticDataObject::ResetForTests() {
    Cache().clear();
    sSpeaker = nullptr;
}

std::shared_ptr<QuoteStaticDataObject> QuoteStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<QuoteStaticDataObject>(KEY, id);
}

const StaticDataManager::RowMap* QuoteStaticDataObject::GetAll() {
    return StaticDataManager::Get().getDataObjectList(KEY);
}

std::optional<std::string> QuoteStaticDataObject::GetQuote(
    const std::string& type, const std::optional<std::string>& category) {
    const std::optional<Speaker> speaker = sSpeaker ? sSpeaker() : std::nullopt;
    if (!speaker) {
        Debug::Warning("No client in play to say a line of " + type);
        return std::nullopt;
    }
    // Walk-ins share position -1, so they have one list per type, character and category, and a
    // variation bound to story step 4 does not match them.
    const std::int32_t position = speaker->isWalkIn ? -1 : speaker->mapPosition;
    // Type "hello", character "c1", no category and position 3 give the key "hello_c1_null_3".
    const std::string cacheId = type + "_" + speaker->type + "_" + category.value_or("null") + "_" +
                                std::to_string(position);
    auto& cache = Cache();
    auto prepared = cache.find(cacheId);
    // An empty list is stored too, so a type without a matching line is prepared once, though the
    // warning below comes on each call.
    if (prepared == cache.end())
        prepared = cache.emplace(cacheId, Prepare(type, *speaker, position, category)).first;
    // A missing line leaves the client silent for once; the game goes on.
    if (prepared->second.length() == 0) {
        Debug::Warning("No line of quote type " + type + " for " + speaker->type +
                       (category ? " in " + *category : std::string()));
        return std::nullopt;
    }
    const Value line = prepared->second.getWeightedRand();
    if (!line.isText()) return std::nullopt;
    return line.asText();
}

WeightedArray QuoteStaticDataObject::Prepare(const std::string& type, const Speaker& speaker,
                                             std::int32_t position,
                                             const std::optional<std::string>& category) {
    WeightedArray lines;
    const auto row = Get(type);
    // A type without a row gives a value that is not a list, and so ends as an empty result.
    const Value variations = row ? row->variations() : Value();
    if (!variations.isList()) return lines;
    for (const Value& variation : *variations.asList()) {
        // The conditions add up. A variation naming story step 3 and category "cake" weighs 1 +
        // 100 + 2 = 103 when both hold, and 1 + 100 - 100000 = -99899 when only the step does. All
        // three bonuses give 113 at most, so a single mismatch outweighs them.
        double weight = BASE_WEIGHT;
        if (variation.has("storyStep")) {
            const bool same = Lang::ToNumber(variation["storyStep"]) == position;
            weight += same ? STORY_STEP_WEIGHT : MISMATCH_WEIGHT;
        }
        if (variation.has("category")) {
            // When no category was asked for, a variation that names one counts as a mismatch.
            const bool same = category && Lang::ToText(variation["category"]) == *category;
            weight += same ? CATEGORY_WEIGHT : MISMATCH_WEIGHT;
        }
        if (variation.has("client")) {
            const bool same = Lang::ToText(variation["client"]) == speaker.type;
            weight += same ? CLIENT_WEIGHT : MISMATCH_WEIGHT;
        }
        if (weight > 0)
            lines.push(Value(DoReplace(Lang::ToText(variation["text"]), category)), weight);
    }
    return lines;
}

std::string QuoteStaticDataObject::DoReplace(const std::string& quote,
                                             const std::optional<std::string>& categoryId) {
    if (!categoryId) return quote;
    const auto category = CategoryStaticDataObject::Get(*categoryId);
    if (!category) return quote;
    const std::string name = category->name();
    std::string text = quote;
    // Going on after the inserted name keeps a name that itself holds the token from being
    // replaced without end.
    for (std::size_t at = text.find(CATEGORY_TOKEN); at != std::string::npos;
         at = text.find(CATEGORY_TOKEN, at + name.size())) {
        text.replace(at, CATEGORY_TOKEN.size(), name);
    }
    return text;
}

}  // namespace tulvane
