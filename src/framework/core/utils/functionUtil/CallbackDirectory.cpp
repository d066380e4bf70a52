/*
 * Holds callbacks under optional tags and calls them by category or all together. Each operation
 * is one pass over entries_ with a test on the entry. The three call methods walk it through
 * forEachDropping, so calling also clears out entries whose object is gone, while containsFunction
 * and size merely pass over them.
 */
#include "framework/core/utils/functionUtil/CallbackDirectory.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

Callback CallbackDirectory::add(Callback fn, Value context, Tag category, Tag label) {
    // Copied before fn is moved into the entry, since the moved-from parameter could no longer be
    // returned as the handle for remove.
    Callback listed = fn;
    entries_.add(Entry{std::move(fn), std::move(context), std::move(category), std::move(label)});
    return listed;
}

bool CallbackDirectory::containsFunction(const Tag& label, const Tag& category) const {
    return entries_.findFirst([&](const Entry& e) {
        return !IsDead(e) && (!label || e.label == label) && (!category || e.category == category);
    }) != nullptr;
}

bool CallbackDirectory::removeByLabel(const std::string& label, const Tag& category) {
    return entries_.removeFirst(
        [&](const Entry& e) { return e.label == label && (!category || e.category == category); });
}

bool CallbackDirectory::remove(const Callback& fn) {
    const bool removed =
        entries_.removeFirst([&](const Entry& e) { return e.fn.sameFunction(fn); });
    return FunctionUtil::CheckRemoved(removed, fn, "CallbackDirectory.remove");
}

std::size_t CallbackDirectory::size() const {
    return entries_.count([](const Entry& e) { return !IsDead(e); });
}

void CallbackDirectory::CallEntry(const Entry& e, bool useContext) {
    if (useContext && !e.context.isNone())
        FunctionUtil::CallWithOptionalArgs(e.fn, e.context);
    else
        FunctionUtil::CallWithOptionalArgs(e.fn);
}

void CallbackDirectory::callByCategory(const Tag& category) {
    entries_.forEachDropping(IsDead, [&](const Entry& e) {
        // Compared as optionals: an absent category selects the entries that have none, whereas in
        // containsFunction and removeByLabel it matches anything.
        if (e.category == category) CallEntry(e, true);
    });
}

void CallbackDirectory::callWithContext(const Tag& category, const Value& value) {
    entries_.forEachDropping(IsDead, [&](const Entry& e) {
        // The given value takes the place of the entry's own context, which is not read.
        if (e.category == category) FunctionUtil::CallWithOptionalArgs(e.fn, value);
    });
}

void CallbackDirectory::call(bool useContext) {
    entries_.forEachDropping(IsDead, [&](const Entry& e) { CallEntry(e, useContext); });
}

}  // namespace tulvane
