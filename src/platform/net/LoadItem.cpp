/*
 * Keeps the state of one item and tells its listeners how it ended. succeed and fail only record
 * the outcome; report then fires the one signal that both kinds of listener share.
 */
#include "platform/net/LoadItem.h"

#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

// The static empty string gives the returned reference something lasting to point to while there
// are no bytes.
const std::string& LoadItem::data() const {
    static const std::string kNone;
    return data_ ? *data_ : kNone;
}

LoadItem::ListenerId LoadItem::addCompleteListener(Listener listener) {
    return listen(State::Loaded, std::move(listener));
}

LoadItem::ListenerId LoadItem::addErrorListener(Listener listener) {
    return listen(State::Failed, std::move(listener));
}

void LoadItem::removeListener(ListenerId id) {
    finished_.disconnect(id);
}

// The state is compared when the signal fires, not when the listener is added.
LoadItem::ListenerId LoadItem::listen(State when, Listener listener) {
    return finished_.connect([when, listener = std::move(listener)](LoadItem& item) {
        if (item.state() == when) Dispatch::Run([&] { listener(item); });
    });
}

void LoadItem::begin(std::uint64_t ticket) {
    state_ = State::Loading;
    ticket_ = ticket;
    request_ = 0;
}

void LoadItem::succeed(std::string data, long status) {
    state_ = State::Loaded;
    data_ = std::make_shared<std::string>(std::move(data));
    error_.clear();
    httpStatus_ = status;
    request_ = 0;
}

// Drops only the item's own reference; holders of sharedData keep their bytes.
void LoadItem::fail(std::string error, long status) {
    state_ = State::Failed;
    data_.reset();
    error_ = std::move(error);
    httpStatus_ = status;
    request_ = 0;
}

void LoadItem::rewind() {
    state_ = State::Waiting;
    ticket_ = 0;
    request_ = 0;
}

void LoadItem::report() {
    finished_.emit(*this);
}

}  // namespace tulvane::platform
