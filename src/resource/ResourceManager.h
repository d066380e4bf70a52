#pragma once

#include <string>
#include <string_view>

#include "framework/core/Singleton.h"

namespace tulvane {

// The table of resources built into the program, by key.
class ResourceManager : public Singleton {
    TULVANE_SINGLETON(ResourceManager, Singleton)

public:
    explicit ResourceManager(Token token) : Singleton(token) {}
    static ResourceManager& Get() { return Singleton::GetIfExists<ResourceManager>(); }

    // A copy of the resource's bytes; asserts when the key names none.
    std::string getResource(std::string_view key) const;

protected:
    virtual bool hasResource(std::string_view key) const;
};

}  // namespace tulvane
