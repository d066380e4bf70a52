/*
 * Keeps listeners paired with a context and calls them one after another, either with their own
 * context or with one value given for all. An entry is identified by function and context
 * together, so one function may be listed several times under different contexts.
 */
#include "framework/core/utils/functionUtil/CallbackList.h"

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

CallbackList::CallbackList(bool) {}

bool CallbackList::SameContext(const Value& a, const Value& b) {
    // Settled before the loose comparison, so that a none context never matches a real value,
    // whatever LooseEquals would make of the pair.
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    // Plain equality of the language the contexts come from: 1 and "1" match; lists,
    // bags and objects only themselves.
    return Lang::LooseEquals(a, b);
}

Callback CallbackList::add(Callback fn, Value context) {
    Callback listed = fn;
    entries_.add(Entry{std::move(fn), std::move(context)});
    return listed;
}

bool CallbackList::remove(const Callback& fn, const Value& context) {
    // With fn listed under 1 and then 2, removing it with 2 leaves the first entry alone.
    const bool removed = entries_.removeFirst(
        [&](const Entry& e) { return e.fn.sameFunction(fn) && SameContext(e.context, context); });
    return FunctionUtil::CheckRemoved(removed, fn, "CallbackList.remove");
}

std::size_t CallbackList::size() const {
    return entries_.count([](const Entry& e) { return !IsDead(e); });
}

void CallbackList::call() {
    entries_.forEachDropping(
        IsDead, [](const Entry& e) { FunctionUtil::CallWithOptionalArgs(e.fn, e.context); });
}

void CallbackList::callWithContext(const Value& value) {
    entries_.forEachDropping(
        IsDead, [&](const Entry& e) { FunctionUtil::CallWithOptionalArgs(e.fn, value); });
}

}  // namespace tulvane
