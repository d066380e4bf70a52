#include "framework/core/utils/functionUtil/CallbackDirectory.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

void CallbackDirectory::add(Callback fn, Value context, Tag category, Tag label) {
    entries_.add(Entry{std::move(fn), std::move(context), std::move(category), std::move(label)});
}

bool CallbackDirectory::containsFunction(const Tag& label, const Tag& category) const {
    return entries_.findFirst([&](const Entry& e) {
        return (!label || e.label == label) && (!category || e.category == category);
    }) != nullptr;
}

bool CallbackDirectory::removeByLabel(const std::string& label, const Tag& category) {
    return entries_.removeFirst(
        [&](const Entry& e) { return e.label == label && (!category || e.category == category); });
}

bool CallbackDirectory::remove(const Callback& fn) {
    return entries_.removeFirst([&](const Entry& e) { return e.fn.sameFunction(fn); });
}

void CallbackDirectory::CallEntry(const Entry& e, bool useContext) {
    if (useContext && !e.context.isNone())
        FunctionUtil::CallWithOptionalArgs(e.fn, e.context);
    else
        FunctionUtil::CallWithOptionalArgs(e.fn);
}

void CallbackDirectory::callByCategory(const Tag& category) {
    entries_.forEach([&](const Entry& e) {
        if (e.category == category) CallEntry(e, true);
    });
}

void CallbackDirectory::callWithContext(const Tag& category, const Value& value) {
    entries_.forEach([&](const Entry& e) {
        if (e.category == category) FunctionUtil::CallWithOptionalArgs(e.fn, value);
    });
}

void CallbackDirectory::call(bool useContext) {
    entries_.forEach([&](const Entry& e) { CallEntry(e, useContext); });
}

}  // namespace tulvane
