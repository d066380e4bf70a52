/*
 * Builds phone and message links from a number reduced to its dialable characters and hands them
 * to the platform's opener. A call request first shows the number in a native alert and dials from
 * its Call button. The direct call and the text message filter the number themselves, so each can
 * be used alone.
 */
#include "framework/native/DeviceUtil.h"

#include <cctype>
#include <cstdio>

#include "platform/display/NativeAlert.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/UrlOpener.h"

namespace tulvane {

std::string DeviceUtil::DialableNumber(std::string_view number) {
    std::string kept;
    // For example "+12 (34) x5" becomes "+12345".
    for (const char c : number) {
        // The cast matters for bytes above 127: a negative char is not a valid argument to
        // isdigit.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            std::string_view("+*#,;").find(c) != std::string_view::npos)
            kept += c;
    }
    return kept;
}

std::string DeviceUtil::EscapeForAddress(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || std::string_view("@-_.*+/").find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminator: a space gives "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

void DeviceUtil::RequestPhoneCall(const std::string& number) {
    const std::string dialable = DialableNumber(number);
    if (dialable.empty()) {
        platform::Runtime::diagnostics().trace("Phone call not offered: the number does not dial");
        return;
    }
    if (!platform::display::NativeAlert::Available()) {
        platform::Runtime::diagnostics().trace("Native alert: " + dialable + " [Call] [Cancel]");
        return;
    }
    // The button holds its own copy of the number, not a reference to this call's local.
    platform::display::NativeAlert::Show(
        dialable, "", {{"Call", [dialable] { MakePhoneCall(dialable); }}, {"Cancel", nullptr}});
}

bool DeviceUtil::MakePhoneCall(const std::string& number) {
    const std::string dialable = DialableNumber(number);
    if (dialable.empty()) return false;
    return platform::UrlOpener::Open("tel:" + dialable);
}

bool DeviceUtil::SendText(const std::string& number, const std::string& message) {
    const std::string dialable = DialableNumber(number);
    if (dialable.empty()) return false;
    return platform::UrlOpener::Open("sms:" + dialable + "?body=" + EscapeForAddress(message));
}

}  // namespace tulvane
