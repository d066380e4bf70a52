#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/data/DataObject.h"

namespace tulvane {

class ClientStaticDataObject;
class DataHash;
class StoryStaticDataObject;

// A client waiting to be planned for: a walk-in of the player's "client" collection, or
// a story client made for one visit and never put into the collection. Its character,
// mini-game, difficulty and the categories it wants planned, in playing order.
class ClientDataObject : public DataObject {
public:
    static inline const std::string KEY = "client";
    static inline const std::string DIFFICULTY_EASY = "easy";
    static inline const std::string DIFFICULTY_MEDIUM = "medium";
    static inline const std::string DIFFICULTY_HARD = "hard";

    std::shared_ptr<DataContainer> newInstance() const override;

    // The player's client records by field key (an empty bag before they are loaded).
    static Value GetAll();
    static std::shared_ptr<ClientDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<ClientDataObject>> GetAllWalkIns();
    static bool IsWalkInFilter(const std::shared_ptr<ClientDataObject>& client);
    static std::shared_ptr<ClientDataObject> GetByMapPosition(std::int32_t position);

    // A new walk-in, added to the collection.
    static std::shared_ptr<ClientDataObject> CreateNewWalkIn();
    // A new story client for a story position; not added.
    static std::shared_ptr<ClientDataObject> CreateNewMapClient(std::int32_t position);

    // A walk-in that goes uses up one walk-in of the player's count.
    void destroy() override;
    // Refuses a client whose character row is missing.
    bool setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                       const Value& data) override;

    std::string type() const;
    void setType(const std::string& type) { setValue("type", type); }
    bool isWalkIn() const { return Lang::ToBoolean(getValue("isWalkIn")); }
    void setIsWalkIn(bool on) { setValue("isWalkIn", on); }
    std::int32_t mapPosition() const;
    void setMapPosition(std::int32_t position) { setValue("mapPosition", position); }
    std::string playType() const;
    void setPlayType(const std::string& playType) { setValue("playType", playType); }
    std::string playDifficulty();
    void setPlayDifficulty(const std::string& difficulty) {
        setValue("playDifficulty", difficulty);
    }
    std::vector<std::string> categories() const;

    std::shared_ptr<ClientStaticDataObject> clientStatic() const;
    std::shared_ptr<StoryStaticDataObject> storyStatic() const;
    // "Sophia" when the character row is missing.
    std::string name() const;
    std::string description() const;
    std::string imageUrl() const;

private:
    static std::shared_ptr<DataHash> Collection();
    static std::shared_ptr<ClientDataObject> MakeRecord();
    void setCategories(const std::vector<std::string>& ids);
};

}  // namespace tulvane
