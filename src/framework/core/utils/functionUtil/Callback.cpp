#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

Callback Callback::Declared(int arity, Invoker fn, const void* key) {
    Callback cb;
    if (!fn) return cb;
    cb.arity_ = arity;
    cb.fn_ = std::make_shared<const Invoker>(std::move(fn));
    cb.id_.object = key ? key : cb.fn_.get();
    cb.id_.code[0] = 'D';
    return cb;
}

bool Callback::sameFunction(const Callback& other) const {
    if (!fn_ || !other.fn_) return !fn_ && !other.fn_;
    if (!(id_ == other.id_) || watched_ != other.watched_) return false;
    // One token, alive or not: compared by its control block, not by where it points.
    return !watched_ || (!life_.owner_before(other.life_) && !other.life_.owner_before(life_));
}

Value Callback::invoke(const Value& a, const Value& b, const Value& c) const {
    if (!fn_ || isDead()) return Value();
    // The function may drop the last other holder of itself (a callback that resets
    // the member it was called through); it must outlive its own call.
    const std::shared_ptr<const Invoker> keep = fn_;
    const Value none;
    return (*keep)(arity_ >= 1 ? a : none, arity_ >= 2 ? b : none, arity_ >= 3 ? c : none);
}

}  // namespace tulvane
