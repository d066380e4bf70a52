#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tulvane::platform {

// The hosting web page's script bridge: calls a page function by name with arguments,
// and lets the page call functions of the game by name. Arguments and answers travel
// as JSON texts. A device has no hosting page: unless a bridge is installed, nothing is
// available, every call answers nothing and no function is registered.
class PageBridge {
public:
    using PageCallable = std::function<void(const std::vector<std::string>& jsonArguments)>;

    virtual ~PageBridge() = default;

    // The page's answer as JSON text; none when there is no page.
    virtual std::optional<std::string> call(const std::string& function,
                                            const std::vector<std::string>& jsonArguments) = 0;
    // A later registration under the same name replaces the earlier one.
    virtual void addCallback(const std::string& name, PageCallable callable) = 0;

    static bool Available() { return Installed() != nullptr; }
    // The installed bridge; null without one.
    static PageBridge* Current() { return Installed(); }
    static void Install(PageBridge* bridge) { Installed() = bridge; }

private:
    static PageBridge*& Installed() {
        static PageBridge* installed = nullptr;
        return installed;
    }
};

}  // namespace tulvane::platform
