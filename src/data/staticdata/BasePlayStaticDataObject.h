#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// The base of categories, slots and tags: whether the row takes part in a game type,
// asked once per row and type and then remembered by the row, and its display name.
class BasePlayStaticDataObject : public StaticDataObject {
public:
    // The rows of the key that take part in the game type, in no particular order.
    static std::vector<std::shared_ptr<BasePlayStaticDataObject>> GetAllInGame(
        const std::string& xmlKey, const std::string& gameType);
    // A self-check of the data behind a switch that is off: it does nothing.
    static void TestData() {}

    bool excludeFromGame(const std::string& gameType) const;
    // The play-data row's name when one of the same id has one, else the row's own.
    std::string name() const;

protected:
    // The kind's rule; the base rule: the play-data row of the same id excludes it.
    virtual bool getExcludedInner(const std::string& gameType) const;

private:
    mutable std::map<std::string, bool, std::less<>> mExcluded;
};

}  // namespace tulvane
