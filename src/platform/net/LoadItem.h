#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/net/LoadKind.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform {

class BulkLoader;

// One url of the bulk loader and the event source of its outcome: "complete" when
// its bytes have arrived, "error" when it failed. Each listener runs inside the
// dispatch boundary, so one that throws does not keep the others from running.
// Listeners may be added and removed while the item reports.
class LoadItem {
public:
    enum class State { Waiting, Loading, Loaded, Failed };
    using Listener = std::function<void(LoadItem&)>;
    using ListenerId = std::uint64_t;

    LoadItem(std::string url, LoadKind kind, int weight)
        : url_(std::move(url)), kind_(kind), weight_(weight) {}

    const std::string& url() const { return url_; }
    LoadKind kind() const { return kind_; }
    int weight() const { return weight_; }
    State state() const { return state_; }
    bool loaded() const { return state_ == State::Loaded; }
    // Loaded or failed.
    bool finished() const { return state_ == State::Loaded || state_ == State::Failed; }

    // The bytes, once loaded.
    const std::string& data() const;
    // The same bytes as a buffer of their own, for a holder that keeps them past the
    // item without a copy; null until loaded. They are shared, not copied: a holder
    // that changes them changes them for the item too.
    const std::shared_ptr<std::string>& sharedData() const { return data_; }
    std::string_view format() const { return DataFormat(kind_); }
    // Why it failed, naming the url.
    const std::string& error() const { return error_; }
    // The HTTP status of a remote item (0 for files, or when no answer came).
    long httpStatus() const { return httpStatus_; }

    ListenerId addCompleteListener(Listener listener);
    ListenerId addErrorListener(Listener listener);
    void removeListener(ListenerId id);

private:
    friend class BulkLoader;

    void begin(std::uint64_t ticket);
    void succeed(std::string data, long status);
    void fail(std::string error, long status);
    void rewind();
    void report();
    ListenerId listen(State when, Listener listener);

    std::string url_;
    LoadKind kind_;
    int weight_;
    State state_ = State::Waiting;
    std::shared_ptr<std::string> data_;
    std::string error_;
    long httpStatus_ = 0;
    // Which start of the item a completion belongs to; a removed or paused item's
    // late completion no longer matches.
    std::uint64_t ticket_ = 0;
    HttpClient::Id request_ = 0;
    // Fired once per outcome; each listener picks the outcome it waits for.
    Signal<LoadItem&> finished_;
};

}  // namespace tulvane::platform
