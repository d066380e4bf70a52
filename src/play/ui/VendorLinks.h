#pragma once

#include <optional>
#include <string>

namespace tulvane {

class VendorStaticDataObject;

// The links out of a vendor's contact data, which comes from the catalogue (outside
// input): a website opens only as an http or https address, an e-mail only as one
// plain address with an encoded subject, a phone number only with what dials; all go
// to the system's opener, never through a shell.
class VendorLinks {
public:
    static inline const std::string EMAIL_SUBJECT = "Inquiry via Tulvane";

    // The address a website text opens: as it stands when its scheme is http or https,
    // with "http://" in front when it has no scheme; none for any other scheme or an
    // empty text.
    static std::optional<std::string> WebsiteUrl(const std::string& website);
    // Whether the text opens with a scheme ("name:" before any "/", "?" or "#", the name
    // a letter and then letters, digits, "+", "-" or "."), other than a host and port.
    static bool HasScheme(const std::string& url);

    static void OpenWebsite(const VendorStaticDataObject& vendor);
    static void OfferCall(const VendorStaticDataObject& vendor);
    static void ComposeEmail(const VendorStaticDataObject& vendor);
};

}  // namespace tulvane
