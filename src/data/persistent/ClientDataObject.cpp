/*
 * Makes, finds and reads the clients a player plans for. Walk-ins are drawn at random and live in
 * the player's collection, so the lookups here can find them; story clients are built from the
 * story row of their position and handed straight to the caller. Both start in MakeRecord and keep
 * their state as named values in the record, while name, description and image are looked up in
 * the character row through the type. The static character, category and story rows must therefore
 * be loaded before clients are made or restored.
 */
#include "data/persistent/ClientDataObject.h"

#include <algorithm>

#include "data/manager/GameDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/ArrayUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// Bounds for the number of categories drawn for a walk-in; fewer are kept when the game offers
// fewer.
constexpr std::int32_t kFewestWalkInCategories = 2;
constexpr std::int32_t kMostWalkInCategories = 4;

}  // namespace

std::shared_ptr<DataContainer> ClientDataObject::newInstance() const {
    return std::make_shared<ClientDataObject>();
}

std::shared_ptr<DataHash> ClientDataObject::Collection() {
    return GameDataManager::Get().getHash(SessionData::Get().myUserId(), KEY);
}

Value ClientDataObject::GetAll() {
    const auto hash = Collection();
    // Returning an empty bag for a missing collection lets the loops below dereference the result
    // without a check.
    return hash ? hash->objectList() : Value::NewBag();
}

std::shared_ptr<ClientDataObject> ClientDataObject::Get(const std::string& id) {
    const auto hash = Collection();
    return hash ? std::dynamic_pointer_cast<ClientDataObject>(hash->getField(id)) : nullptr;
}

bool ClientDataObject::IsWalkInFilter(const std::shared_ptr<ClientDataObject>& client) {
    return client && client->isWalkIn();
}

std::vector<std::shared_ptr<ClientDataObject>> ClientDataObject::GetAllWalkIns() {
    std::vector<std::shared_ptr<ClientDataObject>> walkIns;
    const Value all = GetAll();
    for (const auto& [fieldKey, value] : *all.asBag()) {
        auto client = std::dynamic_pointer_cast<ClientDataObject>(value.asInstance());
        // The cast leaves null for an entry of another class, and the filter rejects null, so such
        // entries are passed over.
        if (IsWalkInFilter(client)) walkIns.push_back(std::move(client));
    }
    return walkIns;
}

// Searches only the collection, so a client from CreateNewMapClient is not found here unless
// something has added it. The first match in bag order wins.
std::shared_ptr<ClientDataObject> ClientDataObject::GetByMapPosition(std::int32_t position) {
    const Value all = GetAll();
    for (const auto& [fieldKey, value] : *all.asBag()) {
        auto client = std::dynamic_pointer_cast<ClientDataObject>(value.asInstance());
        if (client && client->mapPosition() == position) return client;
    }
    return nullptr;
}

// Gives the record its owner, key and id but does not add it; that is left to the caller. Without
// a loaded collection the id starts at "1".
std::shared_ptr<ClientDataObject> ClientDataObject::MakeRecord() {
    const auto hash = Collection();
    auto client = std::make_shared<ClientDataObject>();
    client->setupNew(SessionData::Get().myUserId(), KEY,
                     Value(hash ? hash->nextObjectId() : std::string("1")));
    return client;
}

std::shared_ptr<ClientDataObject> ClientDataObject::CreateNewWalkIn() {
    auto client = MakeRecord();
    // The record joins the collection before its fields are filled in, so anything reading the
    // collection in between would see a client without type or categories.
    GameDataManager::Get().addObjectToHash(client);
    if (const auto character = ClientStaticDataObject::GetRandom())
        client->setType(character->id());
    client->setIsWalkIn(true);
    client->setPlayType(GameMath::RandBool() ? "proposal" : "speed");
    client->setPlayDifficulty(GameMath::RandBool() ? DIFFICULTY_EASY : DIFFICULTY_MEDIUM);

    const Value ids = Value::NewList();
    // The play type must be set by now, since it decides which categories are on offer.
    for (const auto& category : CategoryStaticDataObject::GetAllInGame(client->playType()))
        ids.push(Value(category->id()));
    const std::int32_t wanted =
        GameMath::RandRangeInt(kFewestWalkInCategories, kMostWalkInCategories);
    // Shuffling and then taking from the front draws without repeats. With five ids and a wanted
    // count of 3, the first three of the shuffled list are kept; with only two ids, both are.
    ArrayUtil::RandomizeArray(ids);
    std::vector<std::string> kept;
    for (const Value& id : *ids.asList()) {
        if (static_cast<std::int32_t>(kept.size()) >= wanted) break;
        kept.push_back(Lang::ToText(id));
    }
    client->setCategories(kept);
    return client;
}

// The position picks both the character and the story row. Without a story row the client still
// comes back, with its position set, no play type or difficulty written and an empty category
// list.
std::shared_ptr<ClientDataObject> ClientDataObject::CreateNewMapClient(std::int32_t position) {
    auto client = MakeRecord();
    if (const auto character = ClientStaticDataObject::GetByStep(position))
        client->setType(character->id());
    client->setMapPosition(position);
    client->setIsWalkIn(false);
    const auto story = StoryStaticDataObject::Get(position);
    std::vector<std::string> kept;
    if (story) {
        client->setPlayType(story->playType());
        client->setPlayDifficulty(story->difficulty());
        for (const std::string& id : story->categories()) {
            const auto category = CategoryStaticDataObject::Get(id);
            // Only a category whose row excludes it from this play type is left out. An id with no
            // category row is kept, and the story's order is preserved.
            if (category && category->excludeFromGame(story->playType())) {
                platform::Runtime::diagnostics().trace("WARNING: Excluding category " + id +
                                                       " from story step " +
                                                       std::to_string(position));
                continue;
            }
            kept.push_back(id);
        }
    }
    client->setCategories(kept);
    return client;
}

void ClientDataObject::destroy() {
    // The walk-in flag lives in the record itself, so it is read before the base class destroys
    // the record. Story clients leave the player's count untouched.
    if (isWalkIn()) {
        if (const auto me = UserDataObject::Me()) me->consumeWalkIn(1);
    }
    DataObject::destroy();
}

bool ClientDataObject::setupFromData(const Value& uid, const std::string& key,
                                     const Value& fieldKey, const Value& data) {
    // The base class has to take in the data first, because clientStatic() reads the type from it.
    // If the character rows are not loaded yet, every client is refused.
    if (!DataObject::setupFromData(uid, key, fieldKey, data)) return false;
    return clientStatic() != nullptr;
}

std::string ClientDataObject::type() const {
    const Value& type = getValue("type");
    return type.isNone() ? std::string() : Lang::ToText(type);
}

std::int32_t ClientDataObject::mapPosition() const {
    return Lang::ToInt32(Lang::ToNumber(getValue("mapPosition")));
}

std::string ClientDataObject::playType() const {
    const Value& playType = getValue("playType");
    return playType.isNone() ? std::string() : Lang::ToText(playType);
}

std::string ClientDataObject::playDifficulty() {
    // A record without a difficulty reads as medium.
    return Lang::ToText(getOrCreateString("playDifficulty", Value(DIFFICULTY_MEDIUM)));
}

std::vector<std::string> ClientDataObject::categories() const {
    std::vector<std::string> ids;
    const Value list = getValue("categories");
    // A value that holds no list gives an empty result.
    if (const auto& items = list.asList()) {
        for (const Value& id : *items) ids.push_back(Lang::ToText(id));
    }
    return ids;
}

// Replaces the whole list with a new one in the order given, which is the playing order.
void ClientDataObject::setCategories(const std::vector<std::string>& ids) {
    const Value list = Value::NewList();
    for (const std::string& id : ids) list.push(Value(id));
    setValue("categories", list);
}

std::shared_ptr<ClientStaticDataObject> ClientDataObject::clientStatic() const {
    return ClientStaticDataObject::Get(type());
}

std::shared_ptr<StoryStaticDataObject> ClientDataObject::storyStatic() const {
    return StoryStaticDataObject::Get(mapPosition());
}

std::string ClientDataObject::name() const {
    const auto row = clientStatic();
    return row ? row->name() : std::string("Sophia");
}

std::string ClientDataObject::description() const {
    const auto row = clientStatic();
    return row ? row->description() : std::string();
}

std::string ClientDataObject::imageUrl() const {
    const auto row = clientStatic();
    return row ? row->imageUrl() : std::string();
}

}  // namespace tulvane
