#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/CompletionQueue.h"

typedef void CURLM;

namespace tulvane::platform {

class HttpTransfer;

// HTTP on curl's multi interface, on the main thread, without blocking.
//
// How it joins the main loop: while requests are in flight the client keeps one pump
// posted on the completion queue. Each drain of the queue (once per main-loop turn)
// runs the pump once: it lets curl move every transfer as far as it can without
// waiting, delivers the finished ones and posts itself again for the next turn. With
// nothing in flight nothing is posted. Curl's own callbacks only fill buffers; the
// caller's callback runs from the pump, inside the dispatch boundary, so it may send,
// cancel or throw. A callback never runs inside `send`, also for a request refused at
// once, and every request gets exactly one callback unless it is cancelled.
//
// The program's own client is `Default()`: the one installed with `Install`, else one
// made on first use over Runtime::completions(), and made again when that queue has
// changed (another runtime was installed). A test installs its own client on its fake
// completion queue, and installs nullptr before it goes.
class HttpClient {
public:
    using Id = std::uint64_t;
    using Callback = std::function<void(HttpResponse)>;

    static HttpClient& Default();
    // The client Default() gives from now on; nullptr goes back to the made one.
    static void Install(HttpClient* client);

    explicit HttpClient(CompletionQueue& completions);
    // Drops every request in flight; none of their callbacks comes.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Id send(HttpRequest request, Callback done);
    // Stops the request; its callback never comes. False when it is not in flight
    // (unknown, or already answered).
    bool cancel(Id id);
    void cancelAll();
    std::size_t inFlight() const { return transfers_.size() + rejected_.size(); }

    // Blocks up to `timeout` until a transfer in flight has network activity; returns
    // at once when nothing is in flight. For a host or a test that would otherwise
    // sleep between main-loop turns.
    void waitForActivity(std::chrono::milliseconds timeout);

private:
    struct Active {
        std::unique_ptr<HttpTransfer> transfer;
        Callback done;
    };
    struct Rejected {
        Id id;
        HttpResponse response;
        Callback done;
    };

    void reject(Id id, HttpResponse response, Callback done);
    void schedulePump();
    void pump();
    // Finishes one transfer; false when the client went away in its callback.
    bool deliver(Id id, int curlResult);
    bool deliverRejected();

    CompletionQueue& completions_;
    CURLM* multi_ = nullptr;
    std::map<Id, Active> transfers_;
    std::vector<Rejected> rejected_;
    Id lastId_ = 0;
    bool pumpPosted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tulvane::platform
