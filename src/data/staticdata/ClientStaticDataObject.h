#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A client character, for story clients and walk-ins alike.
class ClientStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "client";

    static std::shared_ptr<ClientStaticDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<ClientStaticDataObject>> GetAll();
    // Drawn uniformly from the system random source; null without rows.
    static std::shared_ptr<ClientStaticDataObject> GetRandom();
    // The client of the location of the story step with that order.
    static std::shared_ptr<ClientStaticDataObject> GetByStep(std::int32_t step);
    static std::shared_ptr<ClientStaticDataObject> GetByLocation(std::int32_t location);

    std::string name() const { return getText("name"); }
    std::string description() const { return getText("description"); }
    // The clip's name inside the character package.
    std::string asset() const { return getText("asset"); }
    std::string assetUrl() const { return urlOf("assetUrl"); }
    std::string imageUrl() const { return urlOf("imageUrl"); }

private:
    std::string urlOf(const char* field) const;
};

}  // namespace tulvane
