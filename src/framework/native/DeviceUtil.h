#pragma once

#include <string>
#include <string_view>

namespace tulvane {

// Phone links: a call offered through a native alert, a direct dial, a text message.
//
// A number comes from the catalogue (outside input), so only what dials is kept of it:
// digits, "+", "*", "#", "," and ";". A number with nothing left of it opens nothing.
class DeviceUtil {
public:
    // An alert titled with the number, empty text, "Call" (dials) and "Cancel".
    static void RequestPhoneCall(const std::string& number);
    // Opens "tel:" and the number.
    static bool MakePhoneCall(const std::string& number);
    // Opens "sms:", the number, "?body=" and the message escaped for an address.
    static bool SendText(const std::string& number, const std::string& message);

    // The number with every character that does not dial left out.
    static std::string DialableNumber(std::string_view number);
    // Letters, digits and "@-_.*+/" stay; every other byte becomes "%XX".
    static std::string EscapeForAddress(std::string_view text);
};

}  // namespace tulvane
