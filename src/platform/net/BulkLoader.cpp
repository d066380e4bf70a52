/*
 * Drives items from waiting through loading to loaded or failed, with a running tally beside them.
 * `launch` picks waiting items for `begin`; results from the HTTP client, a file read or a
 * read-ahead all meet in `finish`, which reports them, launches more and settles the batch. A
 * ticket for each beginning discards the results of stopped work. The generation and the `alive_`
 * token tell code that resumes after a listener whether the batch was emptied or the loader
 * destroyed.
 */
#include "platform/net/BulkLoader.h"

#include <algorithm>

#include "platform/files/FileAddress.h"
#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

namespace {
// Asked for every item on every report, so it must not allocate.
bool IsFileAddress(const std::string& url) {
    const std::string_view text(url);
    return text.starts_with(FileAddress::kStoragePrefix) ||
           text.starts_with(FileAddress::kBundlePrefix);
}
}  // namespace

BulkLoader::BulkLoader(std::string name, HttpClient& http, FileStore& files,
                       CompletionQueue& completions)
    : name_(std::move(name)), http_(http), files_(files), completions_(completions) {}

BulkLoader::~BulkLoader() {
    for (auto& item : items_) stop(*item);
}

std::shared_ptr<LoadItem> BulkLoader::add(const std::string& url, LoadKind kind, int weight) {
    if (auto existing = get(url)) return existing;
    auto item = std::make_shared<LoadItem>(url, kind, weight < 0 ? kDefaultWeight : weight);
    items_.push_back(item);
    byUrl_.emplace(url, item);
    count(*item, +1);
    // While the batch is stopped or paused, `launch` returns at once, so this is the only work
    // begun for the item. In a running batch `launch` begins it directly, if a slot is free.
    if (!running_ || paused_) readAhead(url);
    launch();
    return item;
}

bool BulkLoader::has(const std::string& url) const {
    return byUrl_.count(url) != 0;
}

std::shared_ptr<LoadItem> BulkLoader::get(const std::string& url) const {
    auto it = byUrl_.find(url);
    return it == byUrl_.end() ? nullptr : it->second;
}

const std::string* BulkLoader::content(const std::string& url) const {
    auto item = get(url);
    return item && item->loaded() ? &item->data() : nullptr;
}

bool BulkLoader::remove(const std::string& url) {
    auto item = get(url);
    if (!item) return false;
    // Stopping comes before the count is taken away, because `stop` itself moves the item's tally
    // from loading to waiting. The -1 then has to match the state the item ends up in.
    stop(*item);
    count(*item, -1);
    readAheads_.erase(url);
    byUrl_.erase(url);
    items_.erase(std::find(items_.begin(), items_.end(), item));
    // A removed download may free a slot for a waiting one. If the removed item was the last one
    // unfinished, no `finish` will follow, so the settling has to be scheduled here.
    launch();
    scheduleSettle();
    return true;
}

void BulkLoader::removeAll() {
    for (auto& item : items_) stop(*item);
    items_.clear();
    byUrl_.clear();
    tally_ = {};
    readAheads_.clear();
    begunReadAheads_.clear();
    running_ = false;
    // A listener may call this in the middle of `finish` or `deliverReadAheads`; both compare the
    // generation afterwards and return without touching the emptied batch.
    ++generation_;
}

void BulkLoader::start() {
    running_ = true;
    launch();
    // With no item left to load, `finish` would never run, and this posted check is what completes
    // the batch.
    scheduleSettle();
}

void BulkLoader::pauseAll() {
    paused_ = true;
    for (auto& item : items_) stop(*item);
}

void BulkLoader::resumeAll() {
    paused_ = false;
    launch();
    scheduleSettle();
}

void BulkLoader::count(const LoadItem& item, int sign) {
    // The counters are unsigned, so the sign selects addition or subtraction instead of being
    // multiplied in.
    const auto add = [sign](auto& field, auto amount) {
        field = sign > 0 ? field + amount : field - amount;
    };
    add(tally_.weight, static_cast<long>(item.weight()));
    switch (item.state()) {
        case LoadItem::State::Waiting:
            add(tally_.waiting, std::size_t{1});
            break;
        case LoadItem::State::Loading:
            add(tally_.loading, std::size_t{1});
            if (!IsFileAddress(item.url())) add(tally_.downloading, std::size_t{1});
            break;
        case LoadItem::State::Loaded:
        case LoadItem::State::Failed:
            add(tally_.finished, std::size_t{1});
            add(tally_.finishedWeight, static_cast<long>(item.weight()));
            break;
    }
}

std::size_t BulkLoader::loadedCount() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->loaded(); }));
}

double BulkLoader::progress() const {
    if (items_.empty()) return 0;
    // With weights 1 and 3, finishing the heavier item gives 3/4 = 0.75. When all weights are 0
    // the division would be 0/0, so items are counted instead.
    if (tally_.weight == 0)
        return static_cast<double>(tally_.finished) / static_cast<double>(items_.size());
    return static_cast<double>(tally_.finishedWeight) / static_cast<double>(tally_.weight);
}

BulkLoader::ListenerId BulkLoader::addProgressListener(std::function<void(double)> listener) {
    const auto signalId = progressed_.connect([listener = std::move(listener)](double fraction) {
        Dispatch::Run([&] { listener(fraction); });
    });
    // Both kinds of listener share one id sequence; the bool records which signal the connection
    // belongs to, true for progress, so that `removeListener` can disconnect from the right one.
    listeners_.emplace(++lastListener_, std::make_pair(true, signalId));
    return lastListener_;
}

BulkLoader::ListenerId BulkLoader::addCompleteListener(std::function<void()> listener) {
    const auto signalId = completed_.connect(
        [listener = std::move(listener)] { Dispatch::Run([&] { listener(); }); });
    listeners_.emplace(++lastListener_, std::make_pair(false, signalId));
    return lastListener_;
}

void BulkLoader::removeListener(ListenerId id) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    if (it->second.first)
        progressed_.disconnect(it->second.second);
    else
        completed_.disconnect(it->second.second);
    listeners_.erase(it);
}

void BulkLoader::launch() {
    if (!running_ || paused_ || !anyWaiting()) return;
    std::size_t downloading = downloadingCount();
    for (const auto& item : items_) {
        if (item->state() != LoadItem::State::Waiting) continue;
        const bool download = !IsFileAddress(item->url());
        // Skips rather than ends the loop, since file reads further back need no slot. With a
        // limit of 1 and a download, a download and a file waiting, the first and third begin.
        if (download && downloading >= maxParallel_) continue;
        begin(item);
        if (download) ++downloading;
    }
}

void BulkLoader::begin(const std::shared_ptr<LoadItem>& item) {
    // An item that is stopped and begun again gets a new ticket, so a late result of the earlier
    // attempt fails the comparison in `finish`.
    const std::uint64_t ticket = ++lastTicket_;
    const std::string url = item->url();
    std::weak_ptr<bool> alive = alive_;
    count(*item, -1);
    item->begin(ticket);
    count(*item, +1);
    // A read-ahead serves one beginning only. An item that was stopped and starts over finds no
    // entry here and reads the file afresh.
    if (beginFromReadAhead(url, ticket)) return;
    if (auto address = FileAddress::Parse(url)) {
        files_.readAsync(address->folder(), address->path(),
                         [this, alive, url, ticket](FileResult<std::string> result) {
                             if (alive.expired()) return;
                             if (result.ok())
                                 finish(url, ticket, true, std::move(result.value()), 0);
                             else
                                 finish(url, ticket, false, result.message(), 0);
                         });
        return;
    }
    // The id is stored after `send` returns, which works because the client never runs the
    // callback inside `send`.
    item->request_ =
        http_.send(HttpRequest::Get(url), [this, alive, url, ticket](HttpResponse response) {
            if (alive.expired()) return;
            const bool ok = response.ok();
            finish(url, ticket, ok, ok ? std::move(response.body) : std::move(response.error),
                   response.status);
        });
}

void BulkLoader::readAhead(const std::string& url) {
    const auto address = FileAddress::Parse(url);
    if (!address) return;
    auto read = std::make_shared<ReadAhead>();
    readAheads_[url] = read;
    std::weak_ptr<bool> alive = alive_;
    files_.readAsync(address->folder(), address->path(),
                     [this, alive, read](FileResult<std::string> result) {
                         // The outcome goes into the shared record, not into the loader, so it can
                         // be written even when the loader is gone. If the item has not begun, the
                         // record simply waits in `readAheads_`, as `deliverReadAheads` looks only
                         // at begun ones.
                         read->arrived = true;
                         read->ok = result.ok();
                         // Not through `?:`: with the message, a const text, its result would be a
                         // const copy of the bytes rather than the bytes moved.
                         if (read->ok)
                             read->dataOrError = std::move(result.value());
                         else
                             read->dataOrError = result.message();
                         if (!alive.expired()) deliverReadAheads();
                     });
}

bool BulkLoader::beginFromReadAhead(const std::string& url, std::uint64_t ticket) {
    auto it = readAheads_.find(url);
    if (it == readAheads_.end()) return false;
    begunReadAheads_.push_back({url, ticket, std::move(it->second)});
    readAheads_.erase(it);
    // Reads that have already arrived are reported from the queue, never from here.
    if (!deliveryPosted_) {
        // One posted delivery serves all the read-aheads begun before it runs.
        deliveryPosted_ = true;
        std::weak_ptr<bool> alive = alive_;
        completions_.post([this, alive] {
            if (alive.expired()) return;
            deliveryPosted_ = false;
            deliverReadAheads();
        });
    }
    return true;
}

void BulkLoader::deliverReadAheads() {
    // In the order the items began; a later one waits for an earlier one still reading.
    while (!begunReadAheads_.empty() && begunReadAheads_.front().read->arrived) {
        // Taken out of the queue before `finish`, whose listeners may call `removeAll` and clear
        // the queue. The entry of an item stopped meanwhile still passes through here, and
        // `finish` drops it by its ticket.
        BegunReadAhead next = std::move(begunReadAheads_.front());
        begunReadAheads_.pop_front();
        const std::uint64_t generation = generation_;
        std::weak_ptr<bool> alive = alive_;
        finish(next.url, next.ticket, next.read->ok, std::move(next.read->dataOrError), 0);
        if (alive.expired() || generation != generation_) return;
    }
}

void BulkLoader::stop(LoadItem& item) {
    if (item.state() != LoadItem::State::Loading) return;
    // Client ids start at 1, so 0 stands for no request.
    if (item.request_ != 0) http_.cancel(item.request_);
    // A file read cannot be called off; once rewound, its ticket no longer matches.
    count(item, -1);
    item.rewind();
    count(item, +1);
}

void BulkLoader::finish(const std::string& url, std::uint64_t ticket, bool ok,
                        std::string dataOrError, long status) {
    auto item = get(url);
    // Drops results for items that were removed, stopped or begun again since the work was
    // started.
    if (!item || item->state() != LoadItem::State::Loading || item->ticket_ != ticket) return;
    count(*item, -1);
    if (ok)
        item->succeed(std::move(dataOrError), status);
    else
        item->fail(std::move(dataOrError), status);
    count(*item, +1);
    const std::uint64_t generation = generation_;
    std::weak_ptr<bool> alive = alive_;
    // The local `item` keeps the object alive even if its own listener removes it from the loader.
    item->report();
    // The token is tested first because `generation_` may be read only while the loader still
    // exists.
    if (alive.expired() || generation != generation_) return;
    progressed_.emit(progress());
    if (alive.expired() || generation != generation_) return;
    launch();
    settle();
}

void BulkLoader::settle() {
    if (!running_ || paused_ || anyWaiting() || anyLoading()) return;
    // Cleared before the emit, so a completion listener can call `start` for a new batch without
    // having it switched off afterwards.
    running_ = false;
    completed_.emit();
}

void BulkLoader::scheduleSettle() {
    // Several calls in one turn share a single post. `settle` checks the state again when it runs,
    // so items added in between hold the completion back.
    if (settlePosted_ || !running_) return;
    settlePosted_ = true;
    std::weak_ptr<bool> alive = alive_;
    completions_.post([this, alive] {
        if (alive.expired()) return;
        settlePosted_ = false;
        settle();
    });
}

}  // namespace tulvane::platform
