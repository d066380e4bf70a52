/*
 * Picks an item's kind from the extension in its url, and the text or binary format from the kind.
 */
#include "platform/net/LoadKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tulvane::platform {

namespace {

std::string LowerExtension(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == url.npos ? url : url.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == name.npos) return "";
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

LoadKind KindForUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 4> kImages{"png", "jpg", "jpeg", "gif"};
    const std::string ext = LowerExtension(url);
    if (ext == "xml") return LoadKind::Xml;
    if (std::find(kImages.begin(), kImages.end(), ext) != kImages.end()) return LoadKind::Image;
    return LoadKind::Text;
}

std::string_view DataFormat(LoadKind kind) {
    return kind == LoadKind::Text || kind == LoadKind::Xml ? "text" : "binary";
}

}  // namespace tulvane::platform
