#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoadItem.h"
#include "platform/net/LoadKind.h"
#include "platform/runtime/CompletionQueue.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform {

// A named queue of files to load, one item per url, each with a weight in the
// batch's progress.
//
// Where an item comes from: an "http://" or "https://" url over the HTTP client; a
// file address ("storage:..." or "bundle:...", see FileAddress) as an asynchronous
// read of the file store. Any other url fails as a bad request.
//
// A batch: `start` begins the waiting items in the order they were added, at most
// `maxParallel` downloads at a time (file reads all go to the file store's worker,
// which takes them one by one); items added while a batch runs join it, and so does a
// second start. For each item that finishes, in this order: the item's listeners
// ("complete" or "error"), then the progress listeners with the weighted fraction of
// finished items, then, after the last item of the batch, the completion listeners.
// A start with nothing to load also completes, on a later turn.
// A file item added while the batch is not running is read ahead at once, so that its
// read overlaps whatever the caller does before starting; its outcome is still held
// back until the batch starts, and it is reported in its place in the order (the bytes
// are those the file had when the item was added). Failed items count as
// finished, so a batch always ends. Everything is reported from the completion
// queue's drain, never inside a call of the loader; each listener runs inside the
// dispatch boundary, so one that throws does not stop the loader.
class BulkLoader {
public:
    using ListenerId = std::uint64_t;
    static constexpr int kDefaultWeight = 1;
    static constexpr std::size_t kDefaultParallel = 4;

    BulkLoader(std::string name, HttpClient& http, FileStore& files, CompletionQueue& completions);
    ~BulkLoader();
    BulkLoader(const BulkLoader&) = delete;
    BulkLoader& operator=(const BulkLoader&) = delete;

    const std::string& name() const { return name_; }

    // The url's item: a new one waiting (weight below 0 means kDefaultWeight), or the
    // one already there (its kind and weight unchanged). Reports only once started;
    // added to a running batch it joins that batch.
    std::shared_ptr<LoadItem> add(const std::string& url, LoadKind kind, int weight = -1);
    bool has(const std::string& url) const;
    std::shared_ptr<LoadItem> get(const std::string& url) const;
    // The bytes of a loaded item; null when there is none.
    const std::string* content(const std::string& url) const;

    // Stops the item if it is loading; no event of it comes any more.
    bool remove(const std::string& url);
    // Removes every item and ends the batch without a completion.
    void removeAll();

    void start();
    // Stops every loading item (each starts over on resume); nothing new starts.
    void pauseAll();
    void resumeAll();
    bool running() const { return running_; }
    bool paused() const { return paused_; }

    std::size_t itemCount() const { return items_.size(); }
    std::size_t loadedCount() const;
    // Weighted fraction of finished items, 0 to 1 (by count when every weight is 0;
    // 0 without items).
    double progress() const;
    // Downloads at once; file reads are not counted.
    void setMaxParallel(std::size_t count) { maxParallel_ = count == 0 ? 1 : count; }

    ListenerId addProgressListener(std::function<void(double)> listener);
    ListenerId addCompleteListener(std::function<void()> listener);
    void removeListener(ListenerId id);

private:
    void launch();
    void begin(const std::shared_ptr<LoadItem>& item);
    void finish(const std::string& url, std::uint64_t ticket, bool ok, std::string dataOrError,
                long status);
    void stop(LoadItem& item);
    void settle();
    void scheduleSettle();
    std::size_t downloadingCount() const { return tally_.downloading; }
    bool anyLoading() const { return tally_.loading != 0; }
    bool anyWaiting() const { return tally_.waiting != 0; }
    // Adds (+1) or takes away (-1) what the item counts for in its present state;
    // every change of state happens between the two.
    void count(const LoadItem& item, int sign);
    void readAhead(const std::string& url);
    bool beginFromReadAhead(const std::string& url, std::uint64_t ticket);
    void deliverReadAheads();

    // Kept up to date on every change, so that a report costs the same however many
    // items the batch holds.
    struct Tally {
        std::size_t waiting = 0;
        std::size_t loading = 0;
        std::size_t downloading = 0;  // the loading items that are not file reads
        std::size_t finished = 0;
        long weight = 0;
        long finishedWeight = 0;
    };
    Tally tally_;

    // A read begun before its item was; delivered in the order the items began.
    struct ReadAhead {
        bool arrived = false;
        bool ok = false;
        std::string dataOrError;
    };
    struct BegunReadAhead {
        std::string url;
        std::uint64_t ticket;
        std::shared_ptr<ReadAhead> read;
    };
    std::unordered_map<std::string, std::shared_ptr<ReadAhead>> readAheads_;
    std::deque<BegunReadAhead> begunReadAheads_;
    bool deliveryPosted_ = false;

    std::string name_;
    HttpClient& http_;
    FileStore& files_;
    CompletionQueue& completions_;
    std::vector<std::shared_ptr<LoadItem>> items_;  // in the order added
    std::unordered_map<std::string, std::shared_ptr<LoadItem>> byUrl_;
    std::size_t maxParallel_ = kDefaultParallel;
    bool running_ = false;
    bool paused_ = false;
    bool settlePosted_ = false;
    std::uint64_t lastTicket_ = 0;
    // Moves on with removeAll, so that reports of an emptied batch stop.
    std::uint64_t generation_ = 0;
    Signal<double> progressed_;
    Signal<> completed_;
    ListenerId lastListener_ = 0;
    std::unordered_map<ListenerId, std::pair<bool, Signal<>::Id>> listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tulvane::platform
