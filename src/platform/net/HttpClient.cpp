/*
 * Keeps accepted requests as curl transfers and refused ones in a separate list, and answers both
 * from a pump on the completion queue. `send` and `reject` schedule the pump, which drives curl,
 * notes the finished ids, answers refusals first and transfers second, and posts itself again
 * while anything remains. Callbacks can change either list or destroy the client, so delivery
 * works from ids and checks the `alive_` token after each callback.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/net/HttpTransfer.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

void InitialiseCurlOnce() {
    static std::once_flag once;
    // Curl's global setup has to precede other curl calls, and the flag keeps a second client from
    // repeating it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient*& Installed() {
    static HttpClient* installed = nullptr;
    return installed;
}

}  // namespace

HttpClient& HttpClient::Default() {
    if (HttpClient* installed = Installed()) return *installed;
    static std::unique_ptr<HttpClient> made;
    static std::uint64_t madeFor = 0;
    if (!made || madeFor != Runtime::generation()) {
        // Destroys the old client before its successor is built; assignment alone would construct
        // the new one first and let the two overlap.
        made.reset();
        made = std::make_unique<HttpClient>(Runtime::completions());
        madeFor = Runtime::generation();
        Runtime::ReleaseWithServices([] { made.reset(); });
    }
    return *made;
}

void HttpClient::Install(HttpClient* client) {
    Installed() = client;
}

HttpClient::HttpClient(CompletionQueue& completions) : completions_(completions) {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Curl wants the easy handles taken out of the multi handle before that is cleaned up.
    cancelAll();
    curl_multi_cleanup(multi_);
}

HttpClient::Id HttpClient::send(HttpRequest request, Callback done) {
    const Id id = ++lastId_;
    const std::string problem = HttpTransfer::Problem(request);
    if (!problem.empty()) {
        reject(id, HttpTransfer::Rejected(request.url, HttpFailure::BadRequest, problem),
               std::move(done));
        return id;
    }
    // Copied because `request` is moved into the transfer, while a refusal below still needs the
    // url.
    const std::string url = request.url;
    auto transfer = std::make_unique<HttpTransfer>(id, std::move(request));
    CURLcode rc = transfer->configure();
    // A failure to join the multi handle is folded into the same error path as a failed
    // configuration, so both are answered as a bad request from the pump.
    if (rc == CURLE_OK && curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK)
        rc = CURLE_FAILED_INIT;
    if (rc != CURLE_OK) {
        reject(id, HttpTransfer::Rejected(url, HttpFailure::BadRequest, curl_easy_strerror(rc)),
               std::move(done));
        return id;
    }
    transfers_.emplace(id, Active{std::move(transfer), std::move(done)});
    schedulePump();
    return id;
}

void HttpClient::reject(Id id, HttpResponse response, Callback done) {
    rejected_.push_back(Rejected{id, std::move(response), std::move(done)});
    schedulePump();
}

bool HttpClient::cancel(Id id) {
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        // The handle has to leave the multi handle while the transfer that provides it still
        // exists.
        curl_multi_remove_handle(multi_, it->second.transfer->handle());
        transfers_.erase(it);
        return true;
    }
    for (auto it = rejected_.begin(); it != rejected_.end(); ++it) {
        if (it->id == id) {
            rejected_.erase(it);
            return true;
        }
    }
    return false;
}

void HttpClient::cancelAll() {
    for (auto& [id, active] : transfers_)
        curl_multi_remove_handle(multi_, active.transfer->handle());
    transfers_.clear();
    rejected_.clear();
}

void HttpClient::waitForActivity(std::chrono::milliseconds timeout) {
    // Refused requests do not count here: they need only the next pump, with no network activity
    // to wait for.
    if (transfers_.empty()) return;
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

void HttpClient::schedulePump() {
    if (pumpPosted_) return;
    pumpPosted_ = true;
    std::weak_ptr<bool> alive = alive_;
    completions_.post([this, alive] {
        if (!alive.expired()) pump();
    });
}

void HttpClient::pump() {
    // Cleared first, so that a `send` from a callback can post the next pump. The call at the end
    // then finds the flag set and adds no second one.
    pumpPosted_ = false;
    int running = 0;
    curl_multi_perform(multi_, &running);
    // Collect first: callbacks may send or cancel, which changes curl's message list.
    std::vector<std::pair<Id, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Id and result are copied out because curl's message does not outlive the removal of its
        // handle in `deliver`.
        finished.emplace_back(static_cast<HttpTransfer*>(transfer)->id(), message->data.result);
    }
    if (!deliverRejected()) return;
    for (const auto& [id, result] : finished) {
        if (!deliver(id, result)) return;
    }
    if (!transfers_.empty() || !rejected_.empty()) schedulePump();
}

bool HttpClient::deliverRejected() {
    // Only those refused before this pump; each looked up again since a callback may
    // cancel the others.
    std::vector<Id> ids;
    for (const auto& rejected : rejected_) ids.push_back(rejected.id);
    std::weak_ptr<bool> alive = alive_;
    for (Id id : ids) {
        auto it = std::find_if(rejected_.begin(), rejected_.end(),
                               [id](const Rejected& r) { return r.id == id; });
        if (it == rejected_.end()) continue;
        // Moved out and erased before the call, since the callback may add to or clear the vector
        // and leave `it` dangling.
        Rejected rejected = std::move(*it);
        rejected_.erase(it);
        if (rejected.done) Dispatch::Run([&] { rejected.done(std::move(rejected.response)); });
        if (alive.expired()) return false;
    }
    return true;
}

bool HttpClient::deliver(Id id, int curlResult) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return true;  // cancelled by an earlier callback
    Active active = std::move(it->second);
    // The entry is gone before the callback runs, so cancelling this id from inside it returns
    // false and `inFlight` no longer counts it.
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, active.transfer->handle());
    HttpResponse response = active.transfer->finish(static_cast<CURLcode>(curlResult));
    active.transfer.reset();
    std::weak_ptr<bool> alive = alive_;
    if (active.done) Dispatch::Run([&] { active.done(std::move(response)); });
    // After the callback only locals are touched; false makes `pump` return without using the
    // destroyed client.
    return !alive.expired();
}

}  // namespace tulvane::platform
