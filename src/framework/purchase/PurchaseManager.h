#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// Store purchases; connected at boot, nothing in the game starts one.
class PurchaseManager : public Singleton {
    TULVANE_SINGLETON(PurchaseManager, Singleton)

public:
    explicit PurchaseManager(Token token) : Singleton(token) {}
    static PurchaseManager& Get() { return Singleton::Get<PurchaseManager>(); }
};

}  // namespace tulvane
