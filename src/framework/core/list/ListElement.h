#pragma once

#include "framework/core/list/IListElement.h"

namespace tulvane {

// A list element with a dead flag; created alive.
class ListElement : public IListElement {
public:
    void markForDeath() override { mDead = true; }
    void markForLife() { mDead = false; }
    void update(double) override {}
    bool isDead() const override { return mDead; }

protected:
    bool mDead = false;
};

}  // namespace tulvane
