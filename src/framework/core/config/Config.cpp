/*
 * Sorts the running platform into iOS, Android, desktop or browser from the runtime's capability
 * texts, then traces those texts. IsMobile is an input: it must be set before Init, since it
 * decides whether the manufacturer and system texts or the player type are examined.
 */
#include "framework/core/config/Config.h"

#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// The text holds `part` somewhere after its very first character.
bool ContainsAfterStart(const std::string& text, const std::string& part) {
    // A part at position 0 does not count: "iOS" alone fails, while "X iOS" finds it at 2 and
    // passes.
    auto pos = text.find(part);
    return pos != std::string::npos && pos > 0;
}

}  // namespace

std::string Config::ModelFor(const std::string& osText) {
    std::istringstream in(osText);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // The hardware id is the fourth word: "iPhone OS 6.1 iPad2,5" splits into four and looks up
    // "iPad2,5", giving "iPad Mini". A text with fewer words or another start gives the same
    // result as an id that is not in the table.
    if (words.size() < 4 || words[0] != "iPhone" || words[1] != "OS") return UNKNOWN;
    static const std::unordered_map<std::string, const std::string*> table = {
        {"iPhone1,1", &IPHONE_1G}, {"iPhone1,2", &IPHONE_3G}, {"iPhone2,1", &IPHONE_3GS},
        {"iPhone3,1", &IPHONE_4},  {"iPhone3,2", &IPHONE_4},  {"iPhone3,3", &IPHONE_4},
        {"iPhone4,1", &IPHONE_4S}, {"iPhone5,1", &IPHONE_5},  {"iPhone5,2", &IPHONE_5},
        {"iPhone5,3", &IPHONE_5S}, {"iPhone5,4", &IPHONE_5C}, {"iPod1,1", &TOUCH_1G},
        {"iPod2,1", &TOUCH_2G},    {"iPod3,1", &TOUCH_3G},    {"iPod4,1", &TOUCH_4G},
        {"iPod5,1", &TOUCH_5G},    {"iPad1,1", &IPAD_1},      {"iPad2,1", &IPAD_2},
        {"iPad2,2", &IPAD_2},      {"iPad2,3", &IPAD_2},      {"iPad2,4", &IPAD_2},
        {"iPad2,5", &IPAD_MINI},   {"iPad2,6", &IPAD_MINI},   {"iPad2,7", &IPAD_MINI},
        {"iPad3,1", &IPAD_3},      {"iPad3,2", &IPAD_3},      {"iPad3,3", &IPAD_3},
        {"iPad3,4", &IPAD_4},      {"iPad3,5", &IPAD_4},      {"iPad3,6", &IPAD_4},
    };
    auto it = table.find(words[3]);
    return it == table.end() ? UNKNOWN : *it->second;
}

void Config::Init() {
    using platform::Application;
    const platform::Capabilities caps = platform::Runtime::application().capabilities();
    if (IsMobile) {
        if (ContainsAfterStart(caps.manufacturer, "iOS")) {
            Platform = PLATFORM_IPHONE;
            // The space before "iP" skips the leading "iPhone OS" and matches only a later word,
            // such as the hardware id; a text without one means a simulator.
            IsDevice = ContainsAfterStart(caps.os, " iP");
            DeviceName = IsDevice ? caps.os : "iOS Simulator";
            DeviceModel = ModelFor(caps.os);
        } else {
            Platform = PLATFORM_ANDROID;
            // A manufacturer text that contains the runtime vendor's name marks a simulator; any
            // other text is taken as the device's maker.
            IsDevice = caps.manufacturer.find(Application::kRuntimeVendor) == std::string::npos;
            DeviceName = IsDevice ? caps.manufacturer : "Device Simulator";
            DeviceModel = "";
        }
        IsSimulator = !IsDevice;
    } else if (caps.playerType == "Desktop") {
        // Off mobile, the device name and model repeat the platform name, and IsDevice keeps the
        // value it had.
        Platform = DeviceName = DeviceModel = PLATFORM_DESKTOP;
        IsSimulator = false;
    } else {
        Platform = DeviceName = DeviceModel = PLATFORM_BROWSER;
        // A stand-alone player is a browser platform and also a simulator, so StageManager then
        // takes the full screen size instead of the stage size.
        IsSimulator = caps.playerType == "StandAlone";
    }
    auto& out = platform::Runtime::diagnostics();
    out.trace("OS: " + caps.os);
    out.trace("Mfg: " + caps.manufacturer);
    out.trace("Player: " + caps.playerType);
    out.trace(std::string("Simulator: ") + (IsSimulator ? "true" : "false"));
}

void Config::ResetForTests() {
    // IsMobile is cleared too, so a test has to set it again before calling Init for a mobile
    // platform.
    Platform.clear();
    DeviceName.clear();
    DeviceModel.clear();
    IsMobile = IsDevice = IsSimulator = IsLocal = false;
}

}  // namespace tulvane
