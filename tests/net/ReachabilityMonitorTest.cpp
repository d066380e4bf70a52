#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetFixture.h"
#include "platform/net/ReachabilityMonitor.h"

using namespace tulvane::platform;

namespace {

class ReachabilityMonitorTest : public tulvane::testing::NetFixture {
protected:
    ReachabilityMonitorTest() { server.put("status", "up"); }

    // A monitor of the server's "status" polling every 5000 ms of virtual time, with the
    // reports it gave.
    void startMonitor(std::vector<long> alsoAvailable = {}) {
        monitor = std::make_unique<ReachabilityMonitor>(
            http, platform.timers, HttpRequest::Head(server.url("status")), 5000);
        for (long status : alsoAvailable) monitor->addAvailableStatus(status);
        monitor->onStatus = [this](bool available) { reports.push_back(available); };
        monitor->start();
    }
    // Until the monitor has given this many reports.
    bool untilReports(std::size_t count) {
        return turnUntil([&] { return reports.size() >= count; });
    }

    std::unique_ptr<ReachabilityMonitor> monitor;
    std::vector<bool> reports;
};

struct StatusCase {
    int status;
    std::vector<long> alsoAvailable;
    bool reachable;
};

TEST_F(ReachabilityMonitorTest, AnAnswerCountsAsReachableByItsStatus) {
    const std::vector<StatusCase> cases = {
        {0, {}, true},       // the file as it is: 200
        {302, {302}, true},  // a redirect counted as reachable
        {302, {}, false},    // the same without it
        {503, {302}, false}, {404, {}, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        server.clearRules();
        if (c.status == 302) server.redirect("status", "elsewhere");
        if (c.status != 0 && c.status != 302) server.failWith("status", c.status);
        reports.clear();
        startMonitor(c.alsoAvailable);
        ASSERT_TRUE(untilReports(1));
        EXPECT_EQ(reports, std::vector<bool>{c.reachable});
        EXPECT_EQ(monitor->available(), c.reachable);
        EXPECT_EQ(server.requests("elsewhere"), 0) << "a redirect is never followed";
    }
}

TEST_F(ReachabilityMonitorTest, ItPollsOncePerIntervalAndReportsAStoppedServer) {
    startMonitor();
    ASSERT_TRUE(untilReports(1));
    EXPECT_EQ(server.requests("status"), 1);
    // Frames of 16 ms: the next probe leaves 5000 ms after the start.
    platform.frames(300, 16);
    idle();
    EXPECT_EQ(server.requests("status"), 1);
    ASSERT_TRUE(untilReports(2));
    EXPECT_EQ(server.requests("status"), 2);

    server.stop();
    ASSERT_TRUE(untilReports(3));
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(monitor->available(), false);

    monitor->stop();
    EXPECT_FALSE(monitor->running());
    platform.frames(400, 16);
    idle();
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(ReachabilityMonitorTest, AProbeOnItsWayIsNotDoubled) {
    server.delay("status", std::chrono::milliseconds(300));
    startMonitor();
    // Three intervals pass on the virtual clock while the first probe waits.
    platform.frames(3, 5000);
    ASSERT_TRUE(untilReports(1));
    EXPECT_EQ(server.requests("status"), 1);
}

}  // namespace
