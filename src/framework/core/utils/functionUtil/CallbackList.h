#pragma once

#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Ordered listeners, each with an optional context that it is called with. Walked
// live: see LiveList.
class CallbackList {
public:
    // The flag has no effect; kept for callers that pass it.
    explicit CallbackList(bool useContext = true);

    void add(Callback fn, Value context = Value());
    // Removes the first entry with the same function and an equal context.
    bool remove(const Callback& fn, const Value& context = Value());
    void call();
    void callWithContext(const Value& value);
    void clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // Contexts match when both are none or both are the same value.
    static bool SameContext(const Value& a, const Value& b);

private:
    struct Entry {
        Callback fn;
        Value context;
    };
    LiveList<Entry> entries_;
};

}  // namespace tulvane
