#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Singleton.h"

namespace tulvane {

// The table of resources built into the program, by key. Each table declares the
// resources it holds; the registered table (the device's on a device) answers.
class ResourceManager : public Singleton {
    TULVANE_SINGLETON(ResourceManager, Singleton)

public:
    explicit ResourceManager(Token token) : Singleton(token) {}
    static ResourceManager& Get() { return Singleton::GetIfExists<ResourceManager>(); }

    // A new copy of the resource's bytes; an error, and nothing, when the table declares
    // no resource of that key that the build embedded.
    std::string getResource(std::string_view key) const;

protected:
    // The keys the table declares; the base declares none.
    virtual std::vector<std::string_view> declaredResources() const { return {}; }

private:
    bool hasResource(std::string_view key) const;
};

}  // namespace tulvane
