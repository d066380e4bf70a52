/*
 * Keeps the platform facts as static, writable strings and flags that can be read without an
 * object. Init fills them from the runtime, and readers such as StageManager use them directly, so
 * a read before Init sees empty strings and unset flags. Nothing here locks, so Init has to finish
 * before other threads read.
 */
#pragma once

#include <string>

namespace tulvane {

// Platform facts, found once at start-up.
class Config {
public:
    // Init sets Platform to the browser, iOS, Android or desktop name from this group.
    static inline const std::string PLATFORM_BROWSER = "Browser";
    static inline const std::string PLATFORM_IPHONE = "iOS";
    static inline const std::string PLATFORM_ANDROID = "Android";
    static inline const std::string PLATFORM_WINDOWSPHONE = "WindowsPhone";
    static inline const std::string PLATFORM_BLACKBERRY = "Blackberry";
    static inline const std::string PLATFORM_DESKTOP = "Desktop";

    // ModelFor picks from these names; several hardware ids can share one, as "iPad2,1" to
    // "iPad2,4" all give "iPad 2".
    static inline const std::string IPHONE_1G = "iPhone 1G";
    static inline const std::string IPHONE_3G = "iPhone 3G";
    static inline const std::string IPHONE_3GS = "iPhone 3GS";
    static inline const std::string IPHONE_4 = "iPhone 4";
    static inline const std::string IPHONE_4S = "iPhone 4S";
    static inline const std::string IPHONE_5 = "iPhone 5";
    static inline const std::string IPHONE_5S = "iPhone 5S";
    static inline const std::string IPHONE_5C = "iPhone 5C";
    static inline const std::string TOUCH_1G = "iPod 1G";
    static inline const std::string TOUCH_2G = "iPod 2G";
    static inline const std::string TOUCH_3G = "iPod 3G";
    static inline const std::string TOUCH_4G = "iPod 4G";
    static inline const std::string TOUCH_5G = "iPod 5G";
    static inline const std::string IPAD_1 = "iPad 1";
    static inline const std::string IPAD_2 = "iPad 2";
    static inline const std::string IPAD_3 = "iPad 3";
    static inline const std::string IPAD_4 = "iPad 4";
    static inline const std::string IPAD_MINI = "iPad Mini";
    // ModelFor's answer when it finds no model; Android leaves DeviceModel empty instead.
    static inline const std::string UNKNOWN = "unknown";

    // Empty until Init.
    static inline std::string Platform;
    // The raw system text on an iOS device, the manufacturer text on an Android one, a fixed label
    // on a mobile simulator, else the platform name.
    static inline std::string DeviceName;
    static inline std::string DeviceModel;
    // Read by Init, not set by it.
    static inline bool IsMobile = false;
    static inline bool IsDevice = false;
    // The opposite of IsDevice on mobile; elsewhere it depends on the player type alone.
    static inline bool IsSimulator = false;
    static inline bool IsLocal = false;

    // False until Init has run, because Platform is still empty.
    static bool IsDesktop() { return Platform == PLATFORM_DESKTOP; }

    // Finds the facts from the runtime's capability texts and traces them.
    static void Init();

    // The model name for an operating-system text ("iPhone OS 6.1 iPhone5,3" ...).
    static std::string ModelFor(const std::string& osText);

    // Test isolation: back to the values before Init.
    static void ResetForTests();
};

}  // namespace tulvane
