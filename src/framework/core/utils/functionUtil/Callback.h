#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/datatypes/LifeToken.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

namespace callback_detail {

template <class T>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)> {};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

template <class F, class = void>
struct HasCallOperator : std::false_type {};
template <class F>
struct HasCallOperator<F, std::void_t<decltype(&F::operator())>> : std::true_type {};

// How a callback parameter is read from an offered value.
template <class P, class = void>
struct Arg;
template <>
struct Arg<Value> {
    static Value From(const Value& v) { return v; }
};
template <>
struct Arg<bool> {
    static bool From(const Value& v) { return Lang::ToBoolean(v); }
};
template <class P>
struct Arg<P, std::enable_if_t<std::is_floating_point_v<P>>> {
    static P From(const Value& v) { return static_cast<P>(Lang::ToNumber(v)); }
};
// 32-bit signed parameters wrap as the language's int conversion does; any other
// integer type takes the number cut toward zero and held within its range (a time in
// milliseconds must not wrap, nor -1 become a huge size).
template <class P>
struct Arg<P, std::enable_if_t<std::is_integral_v<P> && !std::is_same_v<P, bool>>> {
    static P From(const Value& v) {
        const double n = Lang::ToNumber(v);
        if constexpr (std::is_same_v<P, std::int32_t>) {
            return Lang::ToInt32(n);
        } else {
            if (std::isnan(n)) return 0;
            const double t = std::trunc(n);
            if (t <= static_cast<double>(std::numeric_limits<P>::min()))
                return std::numeric_limits<P>::min();
            if (t >= static_cast<double>(std::numeric_limits<P>::max()))
                return std::numeric_limits<P>::max();
            return static_cast<P>(t);
        }
    }
};
template <>
struct Arg<std::string> {
    static std::string From(const Value& v) { return v.isNone() ? std::string() : Lang::ToText(v); }
};
template <>
struct Arg<std::string_view> {
    // Only texts can be viewed without a copy; other kinds read as empty.
    static std::string_view From(const Value& v) { return v.asText(); }
};
template <class T>
struct Arg<T*, std::enable_if_t<std::is_base_of_v<Instance, T>>> {
    static T* From(const Value& v) { return v.as<T>(); }
};
template <>
struct Arg<std::shared_ptr<Bag>> {
    static std::shared_ptr<Bag> From(const Value& v) { return v.asBag(); }
};
template <>
struct Arg<std::shared_ptr<List>> {
    static std::shared_ptr<List> From(const Value& v) { return v.asList(); }
};

template <class R, class Call>
Value Finish(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return Value();
    } else {
        return Value(call());
    }
}

}  // namespace callback_detail

// A function handed around as a callback: it knows how many parameters it declares
// (so a caller offering more values passes only as many as it takes) and which
// function it is (so lists can find and remove it).
//
// Identity: a free function is itself; an object's member function is the pair
// (object, member); any other callable is the one made here, shared by every copy of
// this Callback, unless it is given an explicit key. A lambda made again is therefore
// another function: remove it through its key, or through a copy of the callback
// that adding it returned. A removal given such an anonymous callback that finds
// nothing says so in developer mode.
//
// Life: a member callback watches its object's life token (LifeToken; every
// Instance, and so every manager, carries one), and so does a callback keyed by such
// an object. Once the object is destroyed the callback is dead: calling it does
// nothing, it matches no callback made on a later object at the same address, and
// the lists that hold it drop it when they next reach it. There is no exemption for
// objects that live as long as the process: managers are destroyed at the program's
// end and between tests while others may still hold their callbacks. A member
// callback on a class without a token does not compile. A plain lambda that captures
// an object is not watched; key it by that object.
class Callback {
public:
    using Invoker = std::function<Value(const Value&, const Value&, const Value&)>;

    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class R, class... A>
    Callback(R (*fn)(A...)) {
        if (!fn) return;
        setCode(fn);
        build<R, A...>(fn);
    }

    template <class F, class D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Callback> && !std::is_pointer_v<D> &&
                                   callback_detail::HasCallOperator<D>::value,
                               int> = 0>
    Callback(F&& fn) {
        using Sig = callback_detail::Signature<decltype(&D::operator())>;
        buildFromTuple<typename Sig::Result>(D(std::forward<F>(fn)),
                                             static_cast<typename Sig::Args*>(nullptr));
        id_.object = fn_.get();
    }

    // No function when the object is null.
    template <class T, class R, class... A>
    static Callback Member(T* object, R (T::*fn)(A...)) {
        static_assert(std::is_base_of_v<LifeToken, T>,
                      "a member callback needs an object with a life token (LifeToken)");
        Callback cb;
        if (!object) return cb;
        cb.id_.object = object;
        cb.setCode(fn);
        cb.watch(*object);
        cb.build<R, A...>([object, fn](A... args) -> R { return (object->*fn)(args...); });
        return cb;
    }

    template <class T, class R, class... A>
    static Callback Member(const T* object, R (T::*fn)(A...) const) {
        static_assert(std::is_base_of_v<LifeToken, T>,
                      "a member callback needs an object with a life token (LifeToken)");
        Callback cb;
        if (!object) return cb;
        cb.id_.object = object;
        cb.setCode(fn);
        cb.watch(*object);
        cb.build<R, A...>([object, fn](A... args) -> R { return (object->*fn)(args...); });
        return cb;
    }

    // A callable whose identity is the key: made again with the same key, it is the
    // same function.
    template <class F>
    static Callback Keyed(const void* key, F&& fn) {
        Callback cb(std::forward<F>(fn));
        cb.id_.object = key;
        cb.id_.code.fill(0);
        cb.id_.code[0] = 'K';
        return cb;
    }

    // Keyed by an object with a life token: the callback also dies with the object.
    template <class T, class F, std::enable_if_t<std::is_base_of_v<LifeToken, T>, int> = 0>
    static Callback Keyed(const T* key, F&& fn) {
        Callback cb = Keyed(static_cast<const void*>(key), std::forward<F>(fn));
        if (key && cb) cb.watch(*key);
        return cb;
    }

    // A function with an explicitly declared parameter count; it is given exactly that
    // many of the offered values (the rest are unset).
    static Callback Declared(int arity, Invoker fn, const void* key = nullptr);

    int arity() const { return arity_; }
    bool isNone() const { return !fn_; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool sameFunction(const Callback& other) const;
    // The object it was made on is gone.
    bool isDead() const { return watched_ && life_.expired(); }
    // Its identity is only its own function object: no key, no free or member function.
    bool isAnonymous() const { return fn_ && id_.object == fn_.get(); }

    // Calls with the first `arity` values; a dead callback calls nothing. Callers that
    // must honour the three-value limit go through FunctionUtil::CallWithOptionalArgs.
    Value invoke(const Value& a = Value(), const Value& b = Value(),
                 const Value& c = Value()) const;

private:
    struct Identity {
        const void* object = nullptr;
        std::array<unsigned char, 16> code{};
        bool operator==(const Identity&) const = default;
    };

    void watch(const LifeToken& owner) {
        life_ = owner.lifeWatch();
        watched_ = true;
    }

    template <class P>
    void setCode(const P& pointer) {
        static_assert(sizeof(P) <= 16, "function pointer too large");
        id_.code.fill(0);
        std::memcpy(id_.code.data(), &pointer, sizeof(P));
    }

    template <class R, class... A, class F>
    void build(F fn) {
        arity_ = static_cast<int>(sizeof...(A));
        if constexpr (sizeof...(A) <= 3) {
            fn_ = std::make_shared<const Invoker>(
                [fn](const Value& a, const Value& b, const Value& c) -> Value {
                    const Value* offered[3] = {&a, &b, &c};
                    return callInvoke<R, A...>(fn, offered, std::index_sequence_for<A...>{});
                });
        } else {
            // Never called: the arity check refuses more than three parameters. Kept
            // callable so that the refusal can be reported instead of failing to build.
            fn_ = std::make_shared<const Invoker>(
                [](const Value&, const Value&, const Value&) { return Value(); });
        }
    }

    template <class R, class F, class... A>
    void buildFromTuple(F fn, std::tuple<A...>*) {
        build<R, A...>(std::move(fn));
    }

    template <class R, class... A, class F, std::size_t... I>
    static Value callInvoke(const F& fn, const Value* const* offered, std::index_sequence<I...>) {
        return callback_detail::Finish<R>([&]() -> R {
            return fn(callback_detail::Arg<std::remove_cv_t<std::remove_reference_t<A>>>::From(
                *offered[I])...);
        });
    }

    Identity id_;
    int arity_ = 0;
    std::shared_ptr<const Invoker> fn_;
    // The watched object's token; part of the identity, so that an object made later
    // at a dead one's address is another object.
    std::weak_ptr<const void> life_;
    bool watched_ = false;
};

}  // namespace tulvane
