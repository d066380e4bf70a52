#pragma once

#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Ordered listeners, each with an optional context that it is called with. Walked
// live: see LiveList. An entry whose object is gone (see Callback) is skipped and
// dropped, and counts as not listed.
class CallbackList {
public:
    // The flag has no effect; kept for callers that pass it.
    explicit CallbackList(bool useContext = true);

    // Returns the callback as listed: a copy of it removes it.
    Callback add(Callback fn, Value context = Value());
    // Removes the first entry with the same function and an equal context.
    bool remove(const Callback& fn, const Value& context = Value());
    void call();
    void callWithContext(const Value& value);
    void clear() { entries_.clear(); }
    bool isEmpty() const { return size() == 0; }
    std::size_t size() const;

    // Contexts match when both are none or both are the same value.
    static bool SameContext(const Value& a, const Value& b);

private:
    struct Entry {
        Callback fn;
        Value context;
    };
    static bool IsDead(const Entry& e) { return e.fn.isDead(); }
    LiveList<Entry> entries_;
};

}  // namespace tulvane
