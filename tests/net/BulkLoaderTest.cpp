/*
 * Loads items from the storage folder, the bundle folder and a test HTTP server through one
 * BulkLoader and checks what it reports and in which order. Listeners write each outcome, progress
 * value and batch end into one event list, which many tests compare whole. A test adds items,
 * calls start and turns the loop until "batch" appears. An item's own listeners run before the
 * progress value it causes, and failed items move the progress on just as loaded ones do. File
 * reads can begin as soon as an item is added, but nothing is reported before the start.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "net/NetFixture.h"
#include "platform/files/FileStore.h"
#include "platform/net/BulkLoader.h"
#include "platform/runtime/Dispatch.h"

using namespace tulvane::platform;
using namespace std::chrono_literals;

namespace {

// Two decimals let fractions be compared as text: 1/6 becomes "0.17" and 1/3 becomes "0.33".
std::string Fraction(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

class BulkLoaderTest : public tulvane::testing::NetFixture {
protected:
    // The body runs after the members declared below have been built, so loader and events can be
    // used here. Listening this early means that no event of a later item is missed.
    BulkLoaderTest() {
        loader.addProgressListener(
            [this](double p) { events.push_back("progress " + Fraction(p)); });
        loader.addCompleteListener([this] { events.push_back("batch"); });
    }

    // Adds an item whose outcome is written to the event list.
    std::shared_ptr<LoadItem> add(const std::string& url, int weight = -1) {
        // A weight left at -1 gives the item BulkLoader::kDefaultWeight.
        auto item = loader.add(url, KindForUrl(url), weight);
        item->addCompleteListener([this](LoadItem& i) { events.push_back("complete " + i.url()); });
        item->addErrorListener([this](LoadItem& i) { events.push_back("error " + i.url()); });
        return item;
    }
    // Counts the batch ends instead of looking for one, so that a start which completes twice
    // shows up.
    int batches() const {
        return static_cast<int>(std::count(events.begin(), events.end(), "batch"));
    }
    bool batchDone() const { return batches() > 0; }

    // Members are built in the order they are declared, so files has to stand before the loader
    // that is given it.
    FileStore files{temp / "storage", temp / "bundle", platform.completions};
    BulkLoader loader{"AssetManager", http, files, platform.completions};
    std::vector<std::string> events;
};

TEST_F(BulkLoaderTest, FileItemsReportInOrderWithWeightedProgress) {
    temp.put("storage/a.txt", "a");
    temp.put("bundle/asset/b.xml", "<b/>");
    add("storage:a.txt", 1);
    add("bundle:asset/b.xml", 2);
    // The weights add up to 6, so the bar goes 1/6 = 0.17, 3/6 = 0.50 and 6/6 = 1.00; the missing
    // file still contributes its 3.
    add("storage:missing.txt", 3);
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events, (std::vector<std::string>{
                          "complete storage:a.txt", "progress 0.17", "complete bundle:asset/b.xml",
                          "progress 0.50", "error storage:missing.txt", "progress 1.00", "batch"}));
    EXPECT_EQ(*loader.content("bundle:asset/b.xml"), "<b/>");
    EXPECT_EQ(loader.get("bundle:asset/b.xml")->format(), "text");
    EXPECT_EQ(loader.get("storage:missing.txt")->error(),
              "No file \"missing.txt\" in the storage folder");
    EXPECT_EQ(loader.content("storage:missing.txt"), nullptr);
    EXPECT_EQ(loader.itemCount(), 3u);
    EXPECT_EQ(loader.loadedCount(), 2u);
    EXPECT_FALSE(loader.running());
}

TEST_F(BulkLoaderTest, RemoteItemsLoadOverHttp) {
    server.put("xml/a.xml", "<a/>");
    // The length is given because the data holds a zero byte: read as a plain C string it would
    // end after 4 of its 6 bytes.
    server.put("img/b.png", std::string("\x89PNG\0\1", 6));
    add(server.url("xml/a.xml"), 5);
    add(server.url("img/b.png"), 5);
    add(server.url("missing.xml"), 10);
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    // Three items give an outcome and a progress value each, and the batch end makes 3 * 2 + 1 =
    // 7. The order of the HTTP answers is left open; only the last two events are fixed.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events.back(), "batch");
    EXPECT_EQ(events[5], "progress 1.00");
    EXPECT_EQ(loader.get(server.url("xml/a.xml"))->data(), "<a/>");
    EXPECT_EQ(loader.get(server.url("xml/a.xml"))->httpStatus(), 200);
    EXPECT_EQ(loader.get(server.url("img/b.png"))->data(), std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(loader.get(server.url("img/b.png"))->format(), "binary");
    auto missing = loader.get(server.url("missing.xml"));
    EXPECT_EQ(missing->state(), LoadItem::State::Failed);
    EXPECT_EQ(missing->httpStatus(), 404);
    EXPECT_EQ(missing->error(), "HTTP 404 for " + server.url("missing.xml"));
}

TEST_F(BulkLoaderTest, NothingLoadsBeforeStart) {
    server.put("a.xml", "<a/>");
    auto item = add(server.url("a.xml"));
    // These turns give a request that began too early the chance to show up in the server's count.
    turns(5);
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_EQ(item->state(), LoadItem::State::Waiting);
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_TRUE(item->loaded());
}

// Files added before the start are read at once, but their outcomes wait for it and
// keep the order of the items, also among reads that begin later.
TEST_F(BulkLoaderTest, FilesReadAheadReportOnlyAfterTheStartInItemOrder) {
    temp.put("storage/a.txt", "a");
    temp.put("storage/c.txt", "c");
    temp.put("storage/gone.txt", "gone");
    add("storage:a.txt");
    add("storage:gone.txt");
    add("storage:missing.txt");
    turns(5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(loader.get("storage:a.txt")->state(), LoadItem::State::Waiting);
    // The file exists, so its read would succeed; removal must still keep it out of the events. It
    // also leaves the progress: with c added below, three items remain and the first step is 1/3 =
    // 0.33.
    EXPECT_TRUE(loader.remove("storage:gone.txt"));
    loader.start();
    add("storage:c.txt");  // joins the running batch with a read of its own
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events, (std::vector<std::string>{
                          "complete storage:a.txt", "progress 0.33", "error storage:missing.txt",
                          "progress 0.67", "complete storage:c.txt", "progress 1.00", "batch"}));
    EXPECT_EQ(*loader.content("storage:a.txt"), "a");
}

// What the worker did before the marker has been handed back once the marker has run.
class ReadAheadTest : public BulkLoaderTest {
protected:
    void waitForTheWorker() {
        bool done = false;
        files.callBack([&] { done = true; });
        ASSERT_TRUE(turnUntil([&] { return done; }));
    }
};

TEST_F(ReadAheadTest, TheBytesAreThoseTheFileHadWhenTheItemWasAdded) {
    temp.put("storage/a.txt", "as added");
    add("storage:a.txt");
    waitForTheWorker();
    EXPECT_TRUE(events.empty());
    // Overwritten after the read and before the start, so the old text in the result proves that
    // start() uses the bytes already read.
    temp.put("storage/a.txt", "changed later");
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(*loader.content("storage:a.txt"), "as added");
}

// The first read is handed back before the start, the second is still in the queue when
// the batch starts: the first is still reported first.
TEST_F(ReadAheadTest, AReadHandedBackBeforeTheStartIsStillReportedInItsPlace) {
    temp.put("storage/a.txt", "a");
    temp.put("storage/b.txt", "b");
    add("storage:a.txt");
    waitForTheWorker();
    add("storage:b.txt");
    // Waits for the read to be queued without turning the loop, since a turn could hand it back
    // and lose the state this test needs. It gives up after 500 waits of 5 ms, about 2.5 seconds.
    for (int i = 0; i < 500 && platform.completions.empty(); ++i)
        platform.completions.waitFor(5ms);
    ASSERT_FALSE(platform.completions.empty()) << "b's read is waiting to be handed back";
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"complete storage:a.txt", "progress 0.50",
                                                "complete storage:b.txt", "progress 1.00",
                                                "batch"}));
}

TEST_F(BulkLoaderTest, PausingDropsAReadAheadThatHadBegunAndReadsAgainOnResume) {
    temp.put("storage/a.txt", "first");
    add("storage:a.txt");
    loader.start();
    loader.pauseAll();
    // Changed while the loader is paused: "first" in the result would mean the earlier read was
    // kept, "second" means the file was read again.
    temp.put("storage/a.txt", "second");
    turns(5);
    EXPECT_TRUE(events.empty());
    loader.resumeAll();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(*loader.content("storage:a.txt"), "second");
    EXPECT_EQ(events,
              (std::vector<std::string>{"complete storage:a.txt", "progress 1.00", "batch"}));
}

TEST_F(BulkLoaderTest, EveryStartEndsInOneCompletionOnALaterTurn) {
    // With no items at all a start still ends in a batch, but in the next frame and not inside the
    // call, so the caller is never re-entered from start().
    loader.start();
    EXPECT_EQ(batches(), 0);
    platform.frame();
    EXPECT_EQ(batches(), 1);

    temp.put("storage/a.txt", "a");
    add("storage:a.txt");
    loader.start();
    // A start during a running batch adds no completion of its own: the count goes from 1 to 2,
    // not to 3.
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batches() == 2; }));
    loader.start();  // everything already loaded
    EXPECT_EQ(batches(), 2);
    platform.frame();
    EXPECT_EQ(batches(), 3);
    turns(3);
    EXPECT_EQ(batches(), 3);
}

TEST_F(BulkLoaderTest, OneItemPerUrlServesEveryListenerInOrder) {
    server.put("a.xml", "<a/>");
    auto first = add(server.url("a.xml"));
    // The URL is the key, so this call returns the existing item, and the kind and weight passed
    // here have no effect on it.
    auto second = loader.add(server.url("a.xml"), LoadKind::Binary, 7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->kind(), LoadKind::Xml);
    EXPECT_EQ(second->weight(), BulkLoader::kDefaultWeight);
    second->addCompleteListener([this](LoadItem&) { events.push_back("second listener"); });
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"complete " + server.url("a.xml"),
                                                "second listener", "progress 1.00", "batch"}));
    EXPECT_EQ(server.requests("a.xml"), 1);
}

TEST_F(BulkLoaderTest, ItemsAddedWhileRunningJoinTheBatch) {
    temp.put("storage/a.txt", "a");
    temp.put("storage/b.txt", "b");
    add("storage:a.txt")->addCompleteListener([this](LoadItem&) { add("storage:b.txt"); });
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    // The listener added b before the progress was taken: a is half the batch.
    EXPECT_EQ(events,
              (std::vector<std::string>{"complete storage:a.txt", "progress 0.50",
                                        "complete storage:b.txt", "progress 1.00", "batch"}));
}

TEST_F(BulkLoaderTest, RemovedItemReportsNothing) {
    server.put("slow.xml", "<s/>");
    server.delay("slow.xml", 5000ms);
    temp.put("storage/a.txt", "a");
    add(server.url("slow.xml"));
    loader.start();
    // The request has to reach the server first, so that remove() meets a transfer in progress and
    // not an item still waiting.
    ASSERT_TRUE(turnUntil([&] { return server.requests("slow.xml") == 1; }));
    // Joins the batch before the slow item leaves it, so one item is left to bring the batch to
    // its end. The removed item no longer counts, and this one alone takes the progress to 1.00.
    add("storage:a.txt");
    EXPECT_TRUE(loader.remove(server.url("slow.xml")));
    EXPECT_FALSE(loader.has(server.url("slow.xml")));
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events,
              (std::vector<std::string>{"complete storage:a.txt", "progress 1.00", "batch"}));
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(BulkLoaderTest, RemoveAllFromAListenerEndsTheBatchQuietly) {
    temp.put("storage/a.txt", "a");
    temp.put("storage/b.txt", "b");
    // The loader is in the middle of reporting a when its items vanish. Neither a progress value
    // nor a batch end may follow, not even for a itself.
    add("storage:a.txt")->addCompleteListener([this](LoadItem&) { loader.removeAll(); });
    add("storage:b.txt");
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
    // Further turns let a late event from b, or from the ended batch, show up before the list is
    // compared.
    turns(5);
    EXPECT_EQ(events, (std::vector<std::string>{"complete storage:a.txt"}));
    EXPECT_EQ(loader.itemCount(), 0u);

    // The emptied loader stays usable: the same URL can be added again and gets a batch of its
    // own.
    add("storage:b.txt");
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events.back(), "batch");
}

TEST_F(BulkLoaderTest, ThrowingListenerDoesNotStopTheBatch) {
    std::vector<std::string> uncaught;
    // Collects what listeners throw, to show that the exception is passed on and not swallowed
    // while the second listener and the batch carry on.
    Dispatch::SetUncaughtHandler(
        [&](std::exception_ptr e) { uncaught.push_back(Dispatch::MessageOf(e)); });
    temp.put("storage/a.txt", "a");
    // Added through the loader directly, without the fixture's own listeners, so no "complete"
    // line appears in the events.
    auto item = loader.add("storage:a.txt", LoadKind::Text);
    item->addCompleteListener([](LoadItem&) { throw std::runtime_error("listener failed"); });
    item->addCompleteListener([this](LoadItem&) { events.push_back("second listener"); });
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"second listener", "progress 1.00", "batch"}));
    EXPECT_EQ(uncaught, (std::vector<std::string>{"listener failed"}));
}

TEST_F(BulkLoaderTest, AddressesOutsideTheFoldersOrHttpFail) {
    // This file lies just above the bundle folder, where "../secret.txt" would lead, so the
    // failure cannot come from a missing file.
    temp.put("secret.txt", "secret");
    add("bundle:../secret.txt");
    add("storage:/etc/passwd");
    add("file:///etc/passwd");
    add("xml/a.xml");
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(loader.loadedCount(), 0u);
    EXPECT_EQ(loader.get("bundle:../secret.txt")->error(),
              "Refused path \"../secret.txt\" in the bundle folder: it has a \"..\" segment");
    EXPECT_EQ(loader.get("storage:/etc/passwd")->error(),
              "Refused path \"/etc/passwd\" in the storage folder: it is absolute");
    // The last two addresses have neither folder prefix and fail as bad requests. Searching
    // backwards from position 0 matches only at the start, so the rest of the message is left
    // open.
    EXPECT_EQ(loader.get("file:///etc/passwd")->error().rfind("bad request for file://", 0), 0u);
    EXPECT_EQ(loader.get("xml/a.xml")->error().rfind("bad request for xml/a.xml", 0), 0u);
}

TEST_F(BulkLoaderTest, LoadsAtMostTheParallelLimitAtOnce) {
    for (const char* name : {"a.xml", "b.xml", "c.xml"}) {
        server.put(name, "<x/>");
        server.delay(name, 5000ms);
        add(server.url(name));
    }
    // Each answer is held back for five seconds, so neither of the two slots comes free during the
    // ten turns below, and c, added last, must remain unrequested.
    loader.setMaxParallel(2);
    loader.start();
    ASSERT_TRUE(turnUntil([&] { return server.totalRequests() == 2; }));
    turns(10);
    EXPECT_EQ(server.totalRequests(), 2);
    EXPECT_EQ(server.requests("c.xml"), 0);
}

TEST_F(BulkLoaderTest, PausedLoaderStartsNothingUntilResumed) {
    server.put("a.xml", "<a/>");
    add(server.url("a.xml"));
    loader.pauseAll();
    // A start on a paused loader is remembered: after resumeAll() the batch runs without a second
    // call.
    loader.start();
    turns(5);
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_FALSE(batchDone());
    loader.resumeAll();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_TRUE(loader.get(server.url("a.xml"))->loaded());
}

TEST_F(BulkLoaderTest, PausingStopsLoadingItemsAndResumingStartsThemOver) {
    server.put("a.xml", "<a/>");
    server.delay("a.xml", 5000ms);
    add(server.url("a.xml"));
    loader.start();
    // The first request must be counted before the pause, or the total of 2 below would not prove
    // that the item started over.
    ASSERT_TRUE(turnUntil([&] { return server.requests("a.xml") == 1; }));
    loader.pauseAll();
    EXPECT_EQ(loader.get(server.url("a.xml"))->state(), LoadItem::State::Waiting);
    EXPECT_EQ(http.inFlight(), 0u);
    // Lifts the delay, so the repeated request does not have to wait five seconds as well.
    server.clearRules();
    loader.resumeAll();
    ASSERT_TRUE(turnUntil([&] { return batchDone(); }));
    EXPECT_EQ(server.requests("a.xml"), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"complete " + server.url("a.xml"), "progress 1.00",
                                                "batch"}));
}

}  // namespace
