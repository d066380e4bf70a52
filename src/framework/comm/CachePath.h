#pragma once

#include <string>

namespace tulvane {

// The path inside the storage folder (and behind the bundle's package folder) that an
// asset url maps to: its content-relative path. Urls come from data files and server
// replies, so the path is checked before anything uses it: a url of another host
// maps to a hashed name under "ext/", and a path that is not a plain relative path
// (one with "..", an absolute one) is refused with the reason.
class CachePath {
public:
    static constexpr const char* kForeignFolder = "ext/";

    // The path, or "" with `problem` set to why the url has none.
    static std::string ForUrl(const std::string& url, std::string* problem = nullptr);

private:
    static std::string ForeignName(const std::string& url);
};

}  // namespace tulvane
