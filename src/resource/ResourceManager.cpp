/*
 * Looks up embedded resources by key, but only those that the subclass lists in declaredResources.
 */
#include "resource/ResourceManager.h"

#include <algorithm>

#include "framework/core/debug/Debug.h"
#include "platform/runtime/Embedded.h"

namespace tulvane {

bool ResourceManager::hasResource(std::string_view key) const {
    const auto declared = declaredResources();
    return std::find(declared.begin(), declared.end(), key) != declared.end() &&
           platform::Embedded::Has(key);
}

// An undeclared key and a declared one that is not embedded fail alike: an assertion is reported
// and the result is empty. Use hasResource to tell failure from an empty resource.
std::string ResourceManager::getResource(std::string_view key) const {
    if (!hasResource(key)) {
        Debug::Assert(false, "Invalid resource requested from ResourceManager: " + std::string(key),
                      Debug::LEVEL_ERROR);
        return {};
    }
    return std::string(platform::Embedded::Find(key));
}

}  // namespace tulvane
