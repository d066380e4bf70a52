#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace tulvane::platform {

// Opens a url with the system (the browser, the mail or phone application). Only
// web, mail and phone addresses are handed over, and only whole ones: the scheme
// "http", "https", "mailto" or "tel" (in any case), then for the web "//" and a host,
// with no white space or control character anywhere. The system's opener runs with
// the url as its one argument, never through a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Whether the url may be handed to the system.
    static bool Acceptable(std::string_view url);
    // Checks the url and opens it through the installed opener; false when refused.
    static bool Open(const std::string& url);

    // The opener in use: the system's unless one was installed (tests record).
    static UrlOpener& Current();
    // Null puts the system's back.
    static void Install(UrlOpener* opener);

    // Hands an accepted url over; false when that failed.
    virtual bool openAccepted(const std::string& url) = 0;
};

// The desktop's opener: xdg-open, started without a shell.
class SystemUrlOpener final : public UrlOpener {
public:
    bool openAccepted(const std::string& url) override;

private:
    void reap();
    std::vector<pid_t> started_;
};

}  // namespace tulvane::platform
