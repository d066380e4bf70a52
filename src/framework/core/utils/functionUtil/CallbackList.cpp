#include "framework/core/utils/functionUtil/CallbackList.h"

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

CallbackList::CallbackList(bool) {}

bool CallbackList::SameContext(const Value& a, const Value& b) {
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    // Plain equality of the language the contexts come from: 1 and "1" match; lists,
    // bags and objects only themselves.
    return Lang::LooseEquals(a, b);
}

void CallbackList::add(Callback fn, Value context) {
    entries_.add(Entry{std::move(fn), std::move(context)});
}

bool CallbackList::remove(const Callback& fn, const Value& context) {
    return entries_.removeFirst(
        [&](const Entry& e) { return e.fn.sameFunction(fn) && SameContext(e.context, context); });
}

void CallbackList::call() {
    entries_.forEach([](const Entry& e) { FunctionUtil::CallWithOptionalArgs(e.fn, e.context); });
}

void CallbackList::callWithContext(const Value& value) {
    entries_.forEach([&](const Entry& e) { FunctionUtil::CallWithOptionalArgs(e.fn, value); });
}

}  // namespace tulvane
