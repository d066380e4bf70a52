/*
 * Checks a url by scheme and host, then hands it to an opener process. Open calls Acceptable
 * before the current opener, so openAccepted itself checks nothing. An installed opener is not
 * owned and must stay valid until it is replaced.
 */
#include "platform/runtime/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Runtime.h"

extern char** environ;

namespace tulvane::platform {

namespace {

UrlOpener*& Installed() {
    static UrlOpener* installed = nullptr;
    return installed;
}

// The prefix must be in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool UrlOpener::Acceptable(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast and fail the
        // test below.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    for (std::string_view web : {"http://", "https://"}) {
        if (!StartsWithNoCase(url, web)) continue;
        const std::string_view rest = url.substr(web.size());
        const std::size_t hostEnd = rest.find_first_of("/?#");
        const std::string_view host = rest.substr(0, hostEnd);
        return !host.empty() && host[0] != '-' && host[0] != '.' && host[0] != ':' &&
               host.find('@') == std::string_view::npos;
    }
    for (std::string_view other : {"mailto:", "tel:"})
        if (StartsWithNoCase(url, other)) return url.size() > other.size();
    return false;
}

bool UrlOpener::Open(const std::string& url) {
    if (!Acceptable(url)) {
        Runtime::diagnostics().trace("Url not opened: not a web, mail or phone address");
        return false;
    }
    return Current().openAccepted(url);
}

UrlOpener& UrlOpener::Current() {
    static SystemUrlOpener system;
    return Installed() ? *Installed() : system;
}

void UrlOpener::Install(UrlOpener* opener) {
    Installed() = opener;
}

void SystemUrlOpener::reap() {
    std::erase_if(started_, [](pid_t pid) {
        int status = 0;
        // waitpid returns 0 while the child runs, which keeps it listed. An exited child is
        // collected here and dropped, as is a pid that gives an error.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SystemUrlOpener::openAccepted(const std::string& url) {
    reap();
    // argv needs writable strings, hence the local copies.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Runtime::diagnostics().trace("Url not opened: the system's opener could not start");
        return false;
    }
    started_.push_back(pid);
    return true;
}

}  // namespace tulvane::platform
