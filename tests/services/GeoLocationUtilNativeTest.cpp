/*
 * Checks how position requests are answered, using a scripted sensor whose fixes, denials and
 * permissions the test emits by hand. The first request makes the sensor and waits for a fix or a
 * denial; later ones are answered at once with the last known position, or null. Callbacks stay
 * registered and hear each further fix until they are removed or access is denied. A final test
 * covers the fixed position source on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/native/GeoLocationUtilNative.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ScriptedPositionSource.h"

using namespace tulvane;

namespace {

// The answers one position callback heard: "null" or "lat,long".
struct Listener {
    // The text is taken when the callback runs, because the Value kept beside it refers to one
    // shared position object that later fixes change.
    std::vector<std::string> heard;
    std::vector<Value> values;
    Callback callback() {
        // The key is the listener's address, so every call of callback() yields an equal callback.
        // That is what lets a freshly made one unregister an earlier one.
        return Callback::Keyed(static_cast<const void*>(this), [this](const Value& position) {
            values.push_back(position);
            heard.push_back(position.isNone() ? "null"
                                              : Lang::ToText(position["lat"]) + "," +
                                                    Lang::ToText(position["long"]));
        });
    }
};

class GeoLocationTest : public ::testing::Test {
protected:
    GeoLocationTest() {
        // The source is installed before SetUp creates the utility, and the destructor drops the
        // utility before it takes the source away.
        Singleton::ResetForTests();
        platform::PositionSensor::InstallSource(&source);
    }
    ~GeoLocationTest() override {
        Singleton::ResetForTests();
        platform::PositionSensor::InstallSource(nullptr);
    }
    static GeoLocationUtil& geo() { return GeoLocationUtil::Get(); }
    void SetUp() override { Singleton::Init<GeoLocationUtilNative>(); }

    platform::FakePlatform platform;
    platform::ScriptedPositionSource source;
    Listener a, b;
};

TEST_F(GeoLocationTest, WithoutSensorAnswersNullAtOnceAndKeepsNoCallback) {
    source.isSupported = false;
    geo().requestPosition(a.callback());
    EXPECT_EQ(a.heard, std::vector<std::string>{"null"});
    // Support is checked before a sensor is made, so none is created here.
    EXPECT_EQ(source.made, 0);
    EXPECT_FALSE(geo().latLong());
}

TEST_F(GeoLocationTest, FirstFixAnswersEveryCallbackInOrderWithOnePosition) {
    std::vector<std::string> order;
    geo().requestPosition(a.callback());
    geo().registerUpdateCallback(b.callback());
    EXPECT_TRUE(a.heard.empty()) << "the first request waits for a fix or a denial";
    source.sensor->emitFix(52.5, 13.25);
    EXPECT_EQ(a.heard, std::vector<std::string>{"52.5,13.25"});
    EXPECT_EQ(b.heard, std::vector<std::string>{"52.5,13.25"});
    source.sensor->emitFix(48, 2);
    // The second fix reaches a again without a new request. Both stored values are the same
    // object, so a.values[0] now reads 48 and 2 as well.
    ASSERT_EQ(a.values.size(), 2u);
    EXPECT_TRUE(a.values[0].same(a.values[1])) << "one position object, changed in place";
    EXPECT_TRUE(a.values[0].same(b.values[0]));
    ASSERT_TRUE(geo().latLong());
    EXPECT_EQ(geo().latLong()->lat(), 48);
}

TEST_F(GeoLocationTest, SecondRequestAnswersAtOnceAndStaysRegistered) {
    geo().requestPosition();
    geo().requestPosition(a.callback());
    // The sensor already exists, so this request does not wait, and with no fix so far the answer
    // is null. The callback stays registered and hears 1,2 next.
    EXPECT_EQ(a.heard, std::vector<std::string>{"null"}) << "before any fix";
    source.sensor->emitFix(1, 2);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"null", "1,2"}));
    geo().requestPosition(b.callback());
    EXPECT_EQ(b.heard, std::vector<std::string>{"1,2"}) << "after a fix";
    // Three requests share one sensor.
    EXPECT_EQ(source.made, 1);
}

TEST_F(GeoLocationTest, RemovedCallbackHearsNoMoreFixes) {
    geo().requestPosition(a.callback());
    geo().unregisterUpdateCallback(a.callback());
    source.sensor->emitFix(1, 2);
    EXPECT_TRUE(a.heard.empty());
}

TEST_F(GeoLocationTest, DenialAnswersTheLastPositionAndStopsUpdates) {
    geo().requestPosition(a.callback());
    source.sensor->emitDenied();
    EXPECT_EQ(a.heard, std::vector<std::string>{"null"});
    // While access is denied a fix is ignored, but the callback stays registered: once access is
    // allowed again, a hears 5,6 without asking anew.
    source.sensor->emitFix(5, 6);
    EXPECT_EQ(a.heard.size(), 1u) << "no updates after a denial";
    source.sensor->emitAllowed();
    source.sensor->emitFix(5, 6);
    EXPECT_EQ(a.heard.back(), "5,6") << "allowed again, updates come";
    source.sensor->emitDenied();
    EXPECT_EQ(a.heard.back(), "5,6") << "a denial after a fix answers that fix";
}

TEST_F(GeoLocationTest, AccessRefusedAtFirstRequestAnswersNullAtOnce) {
    // With access refused from the start there is nothing to wait for, so even the first request
    // is answered at once.
    source.deniedAtStart = true;
    geo().requestPosition(a.callback());
    EXPECT_EQ(a.heard, std::vector<std::string>{"null"});
    source.sensor->emitFix(1, 1);
    EXPECT_EQ(a.heard.size(), 1u);
}

TEST_F(GeoLocationTest, UpdateIntervalReachesOnlyAMadeSensor) {
    // Without a sensor this call has nothing to act on, and it is not remembered for the sensor
    // made later.
    geo().disableUpdates();
    EXPECT_EQ(source.sensor->updateInterval(), 0) << "no sensor yet";
    geo().requestPosition();
    geo().setUpdateFrequency(1000);
    EXPECT_EQ(source.sensor->updateInterval(), 1000);
    geo().disableUpdates();
    // Disabling keeps the sensor and sets its interval to the largest signed 32-bit value.
    EXPECT_EQ(source.sensor->updateInterval(), 2147483647);
}

TEST(FixedPositionSourceTest, FixComesOnTheTurnAfterTheSensorIsMade) {
    platform::FakePlatform platform;
    auto source = platform::FixedPositionSource::At(10, 20);
    auto sensor = source.make();
    ASSERT_TRUE(sensor);
    std::vector<double> got;
    // Connecting after make() is early enough, because the fix is delivered with the next frame
    // and not during construction.
    sensor->positionUpdated.connect([&](double lat, double lon) { got = {lat, lon}; });
    EXPECT_TRUE(got.empty());
    platform.frame();
    EXPECT_EQ(got, (std::vector<double>{10, 20}));
    EXPECT_TRUE(platform::FixedPositionSource::Refused().make()->denied());
    EXPECT_FALSE(platform::FixedPositionSource::NoSensor().supported());
}

}  // namespace
