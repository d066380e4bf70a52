#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The queue of server actions.
class ActionManager : public Singleton {
    TULVANE_SINGLETON(ActionManager, Singleton)

  public:
    explicit ActionManager(Token token) : Singleton(token) {}
    static ActionManager& Get() { return Singleton::GetIfExists<ActionManager>(); }
};

}  // namespace tulvane
