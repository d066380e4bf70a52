#pragma once

#include <optional>
#include <string>

#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Callbacks with a context, a category and a label, called by category. An entry
// whose object is gone (see Callback) is skipped and dropped, and counts as not listed.
class CallbackDirectory {
public:
    using Tag = std::optional<std::string>;

    // Returns the callback as listed: a copy of it removes it.
    Callback add(Callback fn, Value context = Value(), Tag category = std::nullopt,
                 Tag label = std::nullopt);
    // An entry matches when both match; an absent argument matches anything.
    bool containsFunction(const Tag& label = std::nullopt,
                          const Tag& category = std::nullopt) const;
    bool removeByLabel(const std::string& label, const Tag& category = std::nullopt);
    bool remove(const Callback& fn);
    // Each entry of the category, with its context when it has one.
    void callByCategory(const Tag& category);
    void callWithContext(const Tag& category, const Value& value);
    void call(bool useContext = true);
    void clear() { entries_.clear(); }
    std::size_t size() const;

private:
    struct Entry {
        Callback fn;
        Value context;
        Tag category;
        Tag label;
    };
    static void CallEntry(const Entry& e, bool useContext);
    static bool IsDead(const Entry& e) { return e.fn.isDead(); }
    LiveList<Entry> entries_;
};

}  // namespace tulvane
