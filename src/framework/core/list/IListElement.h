#pragma once

namespace tulvane {

// An element of a list manager: updated every pass until it is marked dead.
class IListElement {
public:
    virtual ~IListElement() = default;
    virtual void markForDeath() = 0;
    virtual void update(double dt) = 0;
    virtual bool isDead() const = 0;
};

}  // namespace tulvane
