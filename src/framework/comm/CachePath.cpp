/*
 * Maps an asset url to a relative path: the url is stripped to its content path, a text that still
 * has a scheme becomes a hashed name, and either result must pass the same path check.
 */
#include "framework/comm/CachePath.h"

#include <cctype>

#include "framework/core/SessionData.h"
#include "platform/files/RelativePath.h"
#include "platform/runtime/Md5.h"

namespace tulvane {

namespace {

// A short, plain extension of the url's file name ("" when it has none).
std::string PlainExtension(const std::string& url) {
    // Query and fragment go first: "a/pic.PNG?v=1.2" gives ".png", where the whole text would give
    // ".2".
    const std::string name = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder, so "v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 8) return "";
    for (char& c : ext) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "." + ext;
}

}  // namespace

std::string CachePath::ForeignName(const std::string& url) {
    return kForeignFolder + platform::Md5::Hex(url) + PlainExtension(url);
}

std::string CachePath::ForUrl(const std::string& url, std::string* problem) {
    std::string path = SessionData::Get().stripAssetPathFromUrl(url);
    if (path.find("://") != std::string::npos) path = ForeignName(path);
    const std::string reason = platform::RelativePath::Problem(path);
    // A success clears `problem`, so a text from an earlier call does not linger.
    if (problem)
        *problem = reason.empty() ? "" : "the path of \"" + url + "\" is refused: " + reason;
    return reason.empty() ? path : "";
}

}  // namespace tulvane
