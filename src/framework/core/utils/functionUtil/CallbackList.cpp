#include "framework/core/utils/functionUtil/CallbackList.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

CallbackList::CallbackList(bool) {}

bool CallbackList::SameContext(const Value& a, const Value& b) {
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    return a.same(b);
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
