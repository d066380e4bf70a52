#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// Keyed loading of downloadable files.
class AssetManager : public Singleton {
    TULVANE_SINGLETON(AssetManager, Singleton)

  public:
    explicit AssetManager(Token token) : Singleton(token) {}
    static AssetManager& Get() { return Singleton::GetIfExists<AssetManager>(); }
};

}  // namespace tulvane
