#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tulvane::platform {

// A platform event with any number of listeners. Listeners removed while the event
// is being emitted are not called after their removal; listeners added during an
// emit are first called by the next one.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id connect(Listener listener) {
        Id id = ++lastId_;
        slots_->push_back(Slot{id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    void disconnect(Id id) {
        auto& slots = *slots_;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->id == id) {
                slots.erase(it);
                return;
            }
        }
    }

    void emit(Args... args) const {
        forEachListener([&](const Listener& fn) { fn(args...); });
    }

    // As emit, each listener called as boundary(call): a boundary that catches what
    // one listener throws lets the later listeners of this emit run.
    template <class Boundary>
    void emitThrough(Boundary&& boundary, Args... args) const {
        forEachListener([&](const Listener& fn) {
            boundary(std::function<void()>([&fn, &args...] { fn(args...); }));
        });
    }

    std::size_t listenerCount() const { return slots_->size(); }
    void clear() { slots_->clear(); }

private:
    template <class Call>
    void forEachListener(Call&& call) const {
        // Walk a snapshot of ids so that listeners may connect and disconnect freely.
        auto holder = slots_;
        std::vector<Id> ids;
        ids.reserve(holder->size());
        for (const auto& s : *holder) ids.push_back(s.id);
        for (Id id : ids) {
            std::shared_ptr<Listener> fn;
            for (const auto& s : *holder) {
                if (s.id == id) {
                    fn = s.fn;
                    break;
                }
            }
            if (fn) call(*fn);
        }
    }

    struct Slot {
        Id id;
        std::shared_ptr<Listener> fn;
    };
    std::shared_ptr<std::vector<Slot>> slots_ = std::make_shared<std::vector<Slot>>();
    Id lastId_ = 0;
};

}  // namespace tulvane::platform
