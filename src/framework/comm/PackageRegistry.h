#pragma once

#include <string>

#include "framework/core/Singleton.h"

namespace tulvane {

// What the device cache needs to know of the asset-package registry, which lives in
// the graphics layer above: whether a package object exists for a key. The graphics
// layer's registry derives from this and is registered at start-up, so that this
// base's lookup finds it; without it no package counts as loaded.
class PackageRegistry : public Singleton {
    TULVANE_SINGLETON(PackageRegistry, Singleton)

public:
    explicit PackageRegistry(Token token) : Singleton(token) {}
    static PackageRegistry& Get() { return Singleton::Get<PackageRegistry>(); }

    virtual bool isLoaded(const std::string& /*key*/) const { return false; }
};

}  // namespace tulvane
