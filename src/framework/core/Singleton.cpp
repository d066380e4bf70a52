#include "framework/core/Singleton.h"

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/GameError.h"

namespace tulvane {

Singleton::Singleton(Token token) {
    if (!token.valid_ && Config::Platform != Config::PLATFORM_IPHONE) {
        throw GameError(
            "Invalid singleton construction - constructor must not be called directly.");
    }
}

Singleton::~Singleton() = default;

Singleton::RegistryData& Singleton::Registry() {
    static RegistryData data;
    return data;
}

void Singleton::ReportUninitialized(std::string_view className) {
    Debug::Assert(false, "Getting uninitialized Singleton: " + std::string(className),
                  Debug::LEVEL_ERROR);
}

void Singleton::DestroyAll() {
    auto& reg = Registry();
    // Taken out of the registry first: a destructor that looks a manager up gets a
    // fresh one instead of one already destroyed or a registry changing under it.
    std::vector<std::unique_ptr<Singleton>> owned;
    owned.swap(reg.owned);
    reg.lookup.clear();
    ++reg.generation;
    // Newest first: later managers may lean on earlier ones while they go.
    while (!owned.empty()) owned.pop_back();
}

std::vector<std::string> Singleton::CreatedClassNames() {
    std::vector<std::string> names;
    for (const auto& instance : Registry().owned) names.push_back(instance->className());
    return names;
}

}  // namespace tulvane
