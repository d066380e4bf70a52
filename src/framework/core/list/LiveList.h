#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tulvane {

// A list that may change while it is being walked. A walk reaches entries added
// during it (appended or inserted after its position); an entry removed during a
// walk is not reached after its removal; removing an entry never makes a walk skip
// another one. Dead entries are swept when the outermost walk ends.
template <class T>
class LiveList {
public:
    LiveList() = default;
    // A walk still running over this list calls nothing more: the owner of the
    // remaining entries may be going away with the list.
    ~LiveList() { clear(); }
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;

    void add(T item) { insert(state_->entries.size(), std::move(item)); }

    // Inserts before the entry at `position` (counting dead entries still in place).
    // A walk that has passed that position still reaches the entry it would have
    // reached next; one that has not reaches the new entry too.
    void insert(std::size_t position, T item) {
        auto& s = *state_;
        if (position > s.entries.size()) position = s.entries.size();
        s.entries.insert(s.entries.begin() + static_cast<std::ptrdiff_t>(position),
                         std::make_shared<Entry>(Entry{std::move(item), true}));
        for (std::size_t* cursor : s.cursors) {
            if (position < *cursor) ++*cursor;
        }
    }

    // Removes the first live entry that matches; returns whether one was removed.
    template <class Pred>
    bool removeFirst(Pred&& matches) {
        auto& s = *state_;
        for (auto& e : s.entries) {
            if (e->alive && matches(e->item)) {
                e->alive = false;
                sweepIfIdle();
                return true;
            }
        }
        return false;
    }

    // Removes every live entry that matches; returns how many.
    template <class Pred>
    std::size_t removeAll(Pred&& matches) {
        std::size_t n = 0;
        for (auto& e : state_->entries) {
            if (e->alive && matches(e->item)) {
                e->alive = false;
                ++n;
            }
        }
        sweepIfIdle();
        return n;
    }

    template <class Pred>
    const T* findFirst(Pred&& matches) const {
        for (const auto& e : state_->entries) {
            if (e->alive && matches(e->item)) return &e->item;
        }
        return nullptr;
    }

    // Entries not yet reached by a running walk are not reached either.
    void clear() {
        for (auto& e : state_->entries) e->alive = false;
        sweepIfIdle();
    }

    // Calls fn(item) for every live entry in order, as described above. An exception
    // from fn ends the walk and passes through.
    template <class Fn>
    void forEach(Fn&& fn) {
        walk([&](Entry& entry) { fn(entry.item); });
    }

    // As forEach, but an entry for which `dead(item)` holds when the walk reaches it is
    // removed instead of being passed to fn.
    template <class Dead, class Fn>
    void forEachDropping(Dead&& dead, Fn&& fn) {
        walk([&](Entry& entry) {
            if (dead(entry.item))
                entry.alive = false;
            else
                fn(entry.item);
        });
    }

    std::size_t size() const {
        return count([](const T&) { return true; });
    }

    // How many live entries match.
    template <class Pred>
    std::size_t count(Pred&& matches) const {
        std::size_t n = 0;
        for (const auto& e : state_->entries) n += e->alive && matches(e->item) ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    // A copy of the live entries, in order.
    std::vector<T> items() const {
        std::vector<T> out;
        for (const auto& e : state_->entries) {
            if (e->alive) out.push_back(e->item);
        }
        return out;
    }

    // Position (among all entries in place) after the last live entry for which
    // `before(item)` holds, for keeping a sorted order.
    template <class Pred>
    std::size_t positionAfterLast(Pred&& before) const {
        const auto& es = state_->entries;
        for (std::size_t i = es.size(); i > 0; --i) {
            if (es[i - 1]->alive && before(es[i - 1]->item)) return i;
        }
        return 0;
    }

private:
    struct Entry {
        T item;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::vector<std::size_t*> cursors;
    };
    struct Walk {
        Walk(State& s, std::size_t& cursor) : state(s) { state.cursors.push_back(&cursor); }
        ~Walk() {
            state.cursors.pop_back();
            if (state.cursors.empty()) Sweep(state);
        }
        State& state;
    };

    template <class Fn>
    void walk(Fn&& fn) {
        auto state = state_;  // keeps the entries alive if the list goes away meanwhile
        std::size_t cursor = 0;
        Walk walk(*state, cursor);
        while (cursor < state->entries.size()) {
            std::shared_ptr<Entry> entry = state->entries[cursor];
            ++cursor;
            if (entry->alive) fn(*entry);
        }
    }

    static void Sweep(State& s) {
        std::erase_if(s.entries, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    }
    void sweepIfIdle() {
        if (state_->cursors.empty()) Sweep(*state_);
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tulvane
