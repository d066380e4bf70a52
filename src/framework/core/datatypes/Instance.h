#pragma once

#include <string>
#include <typeinfo>

#include "framework/core/datatypes/LifeToken.h"

namespace tulvane {

// Base of game objects that can travel inside a Value (contexts, channel objects,
// records kept in lists). Values hold instances by reference: two values are the
// same instance only when they point at the same object. Every instance carries a
// life token, so the callbacks made on it die with it.
class Instance : public LifeToken {
public:
    virtual ~Instance() = default;

    // The class name without namespaces ("DataManager"), used for trace channels and
    // for texts such as "[object DataManager]".
    virtual std::string className() const;

    // The unqualified name of any polymorphic object's dynamic class.
    static std::string ClassNameOf(const std::type_info& type);
};

}  // namespace tulvane
