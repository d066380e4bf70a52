/*
 * Checks the facts that Config::Init derives from three capability texts (OS, manufacturer and
 * player type) and the mobile flag. The init() helper puts the texts into the fake application,
 * sets the flag and runs Config::Init; the results are then read from Config's static members. A
 * mobile run is split into iOS or Android and then into device or simulator, any other run into
 * desktop or browser. As the members are static, they are reset around each test and between table
 * rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/config/Config.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using platform::DeviceProfile;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetForTests(); }
    void TearDown() override { Config::ResetForTests(); }

    // The texts and IsMobile are inputs and must be in place before Init reads them. The default
    // player type does not make a mobile run a desktop: rows with "Desktop" still come out as iOS
    // or Android.
    void init(bool mobile, const std::string& os, const std::string& manufacturer,
              const std::string& playerType = "Desktop") {
        platform.application.caps = {os, manufacturer, playerType};
        Config::IsMobile = mobile;
        Config::Init();
    }

    platform::FakePlatform platform;
};

// The text must begin with "iPhone OS", matched with case; then its fourth word is looked up.
// "iPhone OS 7.0 iPhone5,3" yields iPhone5,3 and so "iPhone 5S". The same fourth word after
// another beginning gives "unknown", as do a text of three words and a model that is not in the
// table.
TEST_F(ConfigTest, ModelComesFromTheFourthWordOfAnIphoneOsText) {
    struct Case {
        std::string os;
        std::string model;
    };
    const std::vector<Case> cases = {
        {"iPhone OS 3.0 iPhone1,1", "iPhone 1G"},  {"iPhone OS 4.2 iPhone1,2", "iPhone 3G"},
        {"iPhone OS 6.0 iPhone2,1", "iPhone 3GS"}, {"iPhone OS 7.0 iPhone3,1", "iPhone 4"},
        {"iPhone OS 7.0 iPhone3,2", "iPhone 4"},   {"iPhone OS 7.0 iPhone3,3", "iPhone 4"},
        {"iPhone OS 7.0 iPhone4,1", "iPhone 4S"},  {"iPhone OS 7.0 iPhone5,1", "iPhone 5"},
        {"iPhone OS 7.0 iPhone5,2", "iPhone 5"},   {"iPhone OS 7.0 iPhone5,3", "iPhone 5S"},
        {"iPhone OS 7.0 iPhone5,4", "iPhone 5C"},  {"iPhone OS 4.0 iPod1,1", "iPod 1G"},
        {"iPhone OS 4.0 iPod2,1", "iPod 2G"},      {"iPhone OS 5.0 iPod3,1", "iPod 3G"},
        {"iPhone OS 6.0 iPod4,1", "iPod 4G"},      {"iPhone OS 7.0 iPod5,1", "iPod 5G"},
        {"iPhone OS 5.0 iPad1,1", "iPad 1"},       {"iPhone OS 7.0 iPad2,1", "iPad 2"},
        {"iPhone OS 7.0 iPad2,2", "iPad 2"},       {"iPhone OS 7.0 iPad2,3", "iPad 2"},
        {"iPhone OS 7.0 iPad2,4", "iPad 2"},       {"iPhone OS 7.0 iPad2,5", "iPad Mini"},
        {"iPhone OS 7.0 iPad2,6", "iPad Mini"},    {"iPhone OS 7.0 iPad2,7", "iPad Mini"},
        {"iPhone OS 7.0 iPad3,1", "iPad 3"},       {"iPhone OS 7.0 iPad3,2", "iPad 3"},
        {"iPhone OS 7.0 iPad3,3", "iPad 3"},       {"iPhone OS 7.0 iPad3,4", "iPad 4"},
        {"iPhone OS 7.0 iPad3,5", "iPad 4"},       {"iPhone OS 7.0 iPad3,6", "iPad 4"},
        {"iPhone OS 7.0 iPhone6,1", "unknown"},    {"iPhone OS 7.0", "unknown"},
        {"iOS 7.0 on iPhone5,3", "unknown"},       {"iPhone Mac 7.0 iPhone5,3", "unknown"},
        {"iphone OS 7.0 iPhone5,3", "unknown"},    {"", "unknown"},
    };
    // ModelFor needs only the text, so this test runs without Init or any capability texts.
    for (const auto& c : cases) EXPECT_EQ(Config::ModelFor(c.os), c.model) << c.os;
}

TEST_F(ConfigTest, InitFindsThePlatformFacts) {
    // The name labels a failing row; the next four fields are the inputs and the rest the expected
    // results.
    struct Case {
        std::string name;
        bool mobile;
        std::string os, manufacturer, playerType;
        std::string platform;
        bool device, simulator;
        std::string deviceName, deviceModel;
    };
    // On mobile, "iOS" in the manufacturer counts only past the first character: "Apple iOS" has
    // it at index 6, "iOS Maker" at 0 and so becomes Android. An iOS run is a device when " iP"
    // stands past the start of the OS text, as at index 13 of "iPhone OS 7.0 iPhone5,3". For
    // Android the manufacturer text decides between device and simulator.
    const std::vector<Case> cases = {
        {"iOS device", true, "iPhone OS 7.0 iPhone5,3", "Apple iOS", "Desktop", "iOS", true, false,
         "iPhone OS 7.0 iPhone5,3", "iPhone 5S"},
        {"iOS device, OS text not iPhone OS", true, "iOS 7.0 on iPhone5,3", "Apple iOS", "Desktop",
         "iOS", true, false, "iOS 7.0 on iPhone5,3", "unknown"},
        {"iOS simulator", true, "Mac OS 10.9", "Apple iOS", "Desktop", "iOS", false, true,
         "iOS Simulator", "unknown"},
        {"' iP' at the very start is no device", true, " iPhone OS", "Apple iOS", "Desktop", "iOS",
         false, true, "iOS Simulator", "unknown"},
        {"'iOS' at the very start is no iOS", true, "iPhone OS 7.0 iPhone5,3", "iOS Maker",
         "Desktop", "Android", true, false, "iOS Maker", ""},
        {"Android device", true, "Linux 3.4", "Android Linux", "Desktop", "Android", true, false,
         "Android Linux", ""},
        {"Android simulator", true, "Linux 3.4", "Tulvane Runtime Linux", "Desktop", "Android",
         false, true, "Device Simulator", ""},
        {"desktop player", false, "Linux 6.1", "Linux x86_64", "Desktop", "Desktop", false, false,
         "Desktop", "Desktop"},
        {"stand-alone browser player", false, "Linux 6.1", "Linux x86_64", "StandAlone", "Browser",
         false, true, "Browser", "Browser"},
        {"browser plug-in", false, "Linux 6.1", "Linux x86_64", "PlugIn", "Browser", false, false,
         "Browser", "Browser"},
    };
    for (const auto& c : cases) {
        // Without this, a value left over from the row before could make a check pass.
        Config::ResetForTests();
        init(c.mobile, c.os, c.manufacturer, c.playerType);
        EXPECT_EQ(Config::Platform, c.platform) << c.name;
        EXPECT_EQ(Config::IsDevice, c.device) << c.name;
        // Simulator is not simply the opposite of device: a desktop player and a browser plug-in
        // are neither, while a stand-alone browser player counts as a simulator.
        EXPECT_EQ(Config::IsSimulator, c.simulator) << c.name;
        // An iOS device is named by its OS text and an Android device by its manufacturer text;
        // the other cases have fixed names.
        EXPECT_EQ(Config::DeviceName, c.deviceName) << c.name;
        // The model lookup applies to iOS. Android leaves the model empty, and desktop and browser
        // repeat the platform name.
        EXPECT_EQ(Config::DeviceModel, c.deviceModel) << c.name;
        EXPECT_EQ(Config::IsDesktop(), c.platform == "Desktop") << c.name;
    }
}

TEST_F(ConfigTest, InitTracesTheCapabilityTexts) {
    init(true, "Linux 6.1", "Tulvane Runtime Linux", "Desktop");
    // Init traces its three input texts first and the simulator flag it derived last, so the order
    // of the lines matters here.
    EXPECT_EQ(platform.diagnostics.lines,
              (std::vector<std::string>{"OS: Linux 6.1", "Mfg: Tulvane Runtime Linux",
                                        "Player: Desktop", "Simulator: true"}));
    // Clearing ensures that the last line comes from the second Init. Config is not reset in
    // between, so that Init must also overwrite the true left by the first.
    platform.diagnostics.clear();
    init(false, "Linux 6.1", "Linux x86_64", "Desktop");
    EXPECT_EQ(platform.diagnostics.lines.back(), "Simulator: false");
}

TEST_F(ConfigTest, LinuxProfilesPresentADeviceOrASimulator) {
    struct Case {
        DeviceProfile profile;
        bool device;
    };
    for (const auto& c :
         {Case{DeviceProfile::Device, true}, Case{DeviceProfile::Simulator, false}}) {
        Config::ResetForTests();
        // Built just for the texts its profile carries; they are copied into the fixture's
        // platform, whose texts the other tests feed to Init too.
        platform::FakeApplication application(c.profile);
        platform.application.caps = application.caps;
        Config::IsMobile = true;
        Config::Init();
        EXPECT_EQ(Config::Platform, "Android");
        EXPECT_EQ(Config::IsDevice, c.device);
        EXPECT_EQ(Config::IsSimulator, !c.device);
        // The expected name is taken from the profile itself, so the test holds even if the
        // profile's manufacturer text changes.
        EXPECT_EQ(Config::DeviceName,
                  c.device ? application.caps.manufacturer : std::string("Device Simulator"));
        EXPECT_EQ(Config::DeviceModel, "");
    }
}

}  // namespace
