/*
 * Checks the queue that carries work from other threads to the one that drains it. Posting only
 * stores a callback; drain runs what was stored, in posting order on its own thread, and returns
 * how many it took. A callback that throws still counts, and its error goes to the platform's
 * diagnostics.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/runtime/CompletionQueue.h"

using tulvane::platform::CompletionQueue;
using tulvane::platform::FakePlatform;

namespace {

class CompletionQueueTest : public ::testing::Test {
protected:
    FakePlatform platform;  // traces of failing completions go to its diagnostics
    CompletionQueue queue;
};

TEST_F(CompletionQueueTest, PostedFromAnotherThreadRunInOrderOnTheDrainingThread) {
    constexpr int kCount = 200;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) {
            queue.post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // The join completes all 200 posts before the drain and lets this thread read both vectors
    // without a lock.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the drain";

    EXPECT_EQ(queue.drain(), static_cast<std::size_t>(kCount));
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(order[i], i);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(queue.empty());
}

TEST_F(CompletionQueueTest, CompletionPostedDuringADrainWaitsForTheNext) {
    int later = 0;
    // The outer completion posts the inner one while the drain runs, so the first drain counts 1
    // and leaves the queue non-empty. Work that keeps posting more work therefore cannot hold one
    // drain forever.
    queue.post([&] { queue.post([&] { ++later; }); });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(later, 1);
}

TEST_F(CompletionQueueTest, ThrowingCompletionDoesNotStopTheRest) {
    int ran = 0;
    queue.post([] { throw std::runtime_error("write failed"); });
    queue.post([&] { ++ran; });
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(platform.diagnostics.contains("write failed"));
}

}  // namespace
