#pragma once

#include "framework/purchase/PurchaseManager.h"

namespace tulvane {

// The device store's purchase manager.
class PurchaseManagerMobile : public PurchaseManager {
    TULVANE_SINGLETON(PurchaseManagerMobile, PurchaseManager)

public:
    explicit PurchaseManagerMobile(Token token) : PurchaseManager(token) {}
    static PurchaseManagerMobile& Get() { return Singleton::Get<PurchaseManagerMobile>(); }
};

}  // namespace tulvane
