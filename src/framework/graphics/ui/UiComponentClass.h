#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "framework/core/datatypes/Instance.h"

namespace tulvane {

class UiComponent;

// A component class as the display-list UI manager knows it: the key it caches the
// one instance under, the class's name, and how to make an instance with the class's
// constructor that takes no arguments.
struct UiComponentClass {
    std::type_index type;
    std::string name;
    std::function<std::unique_ptr<UiComponent>()> make;

    template <class T>
    requires std::derived_from<T, UiComponent> && std::default_initializable<T>
    static UiComponentClass Of() {
        return UiComponentClass{typeid(T), Instance::ClassNameOf(typeid(T)),
                                [] { return std::unique_ptr<UiComponent>(new T()); }};
    }

    bool operator==(const UiComponentClass& other) const { return type == other.type; }
};

}  // namespace tulvane
