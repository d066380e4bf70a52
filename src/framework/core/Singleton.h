#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/datatypes/Instance.h"

namespace tulvane {

// Declares a manager's place in the registry: its name and its direct base (Singleton
// or another manager). Every class that the registry creates carries this line.
#define TULVANE_SINGLETON(ClassName, BaseName)                 \
public:                                                        \
    using Self = ClassName;                                    \
    using SingletonBase = BaseName;                            \
    static constexpr std::string_view kClassName = #ClassName; \
    std::string className() const override {                   \
        return #ClassName;                                     \
    }                                                          \
                                                               \
private:

// The registry's creation token; only the registry makes valid ones.
class SingletonToken {
public:
    SingletonToken() = default;

private:
    friend class Singleton;
    explicit SingletonToken(bool valid) : valid_(valid) {}
    bool valid_ = false;
};

// The base of every manager: one instance per class, made on the first Get() and
// listed under its class and under each of its bases up to Singleton. A device
// variant registered before its base therefore stands in for it.
class Singleton : public Instance {
public:
    using Self = Singleton;
    static constexpr std::string_view kClassName = "Singleton";

    using Token = SingletonToken;

    explicit Singleton(Token token = Token());
    ~Singleton() override;

    // Makes sure the class has an instance.
    template <class T>
    static void Init() {
        Get<T>();
    }

    template <class T>
    static bool Exists() {
        return Listed<T>() != nullptr;
    }

    // Destroys every instance, newest first, and empties the registry: the program's
    // end, while the platform that managers hook into still exists.
    static void DestroyAll();
    // Test isolation: the same.
    static void ResetForTests() { DestroyAll(); }
    // The class names of the instances made so far, in the order they were made: a base
    // made before its variant shows as an instance of its own.
    static std::vector<std::string> CreatedClassNames();

protected:
    // The instance listed for the class, made on first use.
    template <class T>
    static T& Get() {
        static_assert(std::is_same_v<typename T::Self, T>,
                      "a registered class needs its own TULVANE_SINGLETON line");
        if (T* listed = Listed<T>()) return *listed;
        return Create<T>();
    }

    // As Get, after asserting that something is listed for the class.
    template <class T>
    static T& GetIfExists() {
        if (!Exists<T>()) ReportUninitialized(T::kClassName);
        return Get<T>();
    }

private:
    struct RegistryData {
        std::unordered_map<std::type_index, void*> lookup;
        std::vector<std::unique_ptr<Singleton>> owned;  // in creation order
        // Raised by every change of the lookup: what a class found before stays valid
        // while it is unchanged.
        std::uint64_t generation = 1;
    };
    static RegistryData& Registry();
    static void ReportUninitialized(std::string_view className);

    // What is listed for the class, or null. Managers are looked up in every hot path
    // (each queued action asks for the queue and the session): the last answer is kept
    // per class and asked again only after the registry changed.
    template <class T>
    static T* Listed() {
        struct Found {
            std::uint64_t generation = 0;
            T* instance = nullptr;
        };
        static Found found;
        auto& reg = Registry();
        if (found.generation != reg.generation) {
            auto it = reg.lookup.find(std::type_index(typeid(T)));
            found.instance = it == reg.lookup.end() ? nullptr : static_cast<T*>(it->second);
            found.generation = reg.generation;
        }
        return found.instance;
    }

    template <class T>
    static T& Create() {
        auto instance = std::unique_ptr<T>(new T(Token(true)));
        T& ref = *instance;
        auto& reg = Registry();
        reg.owned.push_back(std::move(instance));
        ListUnder<T, T>(ref);
        return ref;
    }

    // Lists the instance under T's class and every base below Singleton, replacing
    // what was listed there.
    template <class C, class T>
    static void ListUnder(T& instance) {
        auto& reg = Registry();
        reg.lookup[std::type_index(typeid(C))] = static_cast<C*>(&instance);
        ++reg.generation;
        using Base = typename C::SingletonBase;
        if constexpr (!std::is_same_v<Base, Singleton>) {
            static_assert(std::is_same_v<typename Base::Self, Base>,
                          "a registered base needs its own TULVANE_SINGLETON line");
            ListUnder<Base, T>(instance);
        }
    }
};

}  // namespace tulvane
