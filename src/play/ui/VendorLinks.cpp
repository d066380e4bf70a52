/*
 * Turns a vendor's contact data into actions of the device: a web page, a phone call or an e-mail.
 * A website takes the longest path, from trimming through HasScheme to WebsiteUrl, and opens only
 * if an address comes out. Nothing is kept between calls.
 */
#include "play/ui/VendorLinks.h"

#include <algorithm>
#include <cctype>

#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/debug/Debug.h"
#include "framework/native/DeviceUtil.h"
#include "framework/social/SocialManager.h"

namespace tulvane {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool VendorLinks::HasScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    // A colon after "/", "?" or "#" belongs to the path or query, as in "shop.example/a:b". With
    // none of them present the search gives npos, which is not less than colon.
    if (url.find_first_of("/?#") < colon) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    // "shop.example:8080/path" is a host and a port, not a scheme.
    if (url.compare(colon, 3, "://") == 0) return true;
    // For "shop.example:8080/path" colon is 12 and rest is 17, so port is the 4 characters "8080"
    // and the answer is false. For "mailto:x" it is "x", not digits, so the answer is true. An
    // empty port also counts as a scheme.
    const auto rest = url.find_first_of("/?#", colon);
    const std::string port =
        url.substr(colon + 1, rest == std::string::npos ? rest : rest - colon - 1);
    const bool isPort = !port.empty() && std::all_of(port.begin(), port.end(), [](unsigned char c) {
        return std::isdigit(c);
    });
    return !isPort;
}

std::optional<std::string> VendorLinks::WebsiteUrl(const std::string& website) {
    const std::string site = Trimmed(website);
    if (site.empty()) return std::nullopt;
    if (!HasScheme(site)) return "http://" + site;
    const std::string scheme = Lower(site.substr(0, site.find(':')));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return site;
}

void VendorLinks::OpenWebsite(const VendorStaticDataObject& vendor) {
    const auto url = WebsiteUrl(vendor.website());
    if (!url) {
        Debug::Warning("The vendor's website was not opened: not a web address");
        return;
    }
    SocialManager::Get().visitWebPage(*url);
}

void VendorLinks::OfferCall(const VendorStaticDataObject& vendor) {
    DeviceUtil::RequestPhoneCall(vendor.phone());
}

// Spaces, tabs and line ends around the address are cut off here; the rest is handed on as it
// stands.
void VendorLinks::ComposeEmail(const VendorStaticDataObject& vendor) {
    SocialManager::Get().composeEmail(Trimmed(vendor.email()), EMAIL_SUBJECT);
}

}  // namespace tulvane
