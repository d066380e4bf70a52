/*
 * Signs texts with an MD5 digest over a process-wide key, and builds and checks links carrying
 * such a signature. CreateLaunchVarLink encodes a map to JSON, signs that text, then escapes both
 * for the URL. GetFromLaunchLink goes the other way: it takes the text already unescaped, computes
 * the signature again and decodes the JSON on a match. The key has to be set first, and be the
 * same on both sides.
 */
#include "framework/core/utils/CommUtil.h"

#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

bool KeptByEscape(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '*' || c == '_' || c == '+' || c == '-' || c == '.' || c == '/';
}

// Next code point of UTF-8 text; a malformed byte stands for itself.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut short by the end of the text counts as malformed, so the loop below cannot
    // read past the end.
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return b;
    }
    // The mask keeps the 5, 4 or 3 payload bits of the lead byte. For C3 A9 that is 3, and (3 <<
    // 6) | 0x29 gives 0xE9, which Escape writes as %E9.
    char32_t cp = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Just the lead byte is consumed here, so the next call starts at the byte that broke the
        // sequence.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Works from the highest digit down and keeps leading zeros, as the escapes have a fixed width: 9
// in two digits is 09.
void AppendHex(std::string& out, unsigned value, int digits) {
    static const char* kHex = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

}  // namespace

std::string CommUtil::GenerateHMACFromString(std::string_view text) {
    if (gHMACKey.empty()) {
        Debug::Assert(false, "CommUtil used before hmacKey is set.", Debug::LEVEL_ERROR);
    }
    std::string message = gHMACKey;
    message.append(text);
    return platform::Md5::Hex(message);
}

std::string CommUtil::GenerateHMACFromObject(const Value& data) {
    return GenerateHMACFromString(CompatibilityUtil::JSONEncode(data));
}

std::string CommUtil::Escape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (KeptByEscape(c)) {
            out += static_cast<char>(c);
        } else if (c < 256) {
            out += '%';
            AppendHex(out, c, 2);
        } else if (c <= 0xFFFF) {
            out += "%u";
            AppendHex(out, c, 4);
        } else {
            // Outside the basic plane: the two halves of its UTF-16 pair.
            const char32_t v = c - 0x10000;
            // For U+1F600, v is 0xF600 and the pair comes out as %uD83D%uDE00.
            out += "%u";
            AppendHex(out, 0xD800 + (v >> 10), 4);
            out += "%u";
            AppendHex(out, 0xDC00 + (v & 0x3FF), 4);
        }
    }
    return out;
}

std::string CommUtil::CreateLaunchVarLink(const Value& data) {
    auto& session = SessionData::Get();
    data.set("timeStamp", static_cast<double>(session.currentTimeStamp()));
    // Encoded once, after the stamp is in, so that the signature covers the stamp and exactly the
    // text that is sent.
    const std::string json = CompatibilityUtil::JSONEncode(data);
    return session.linkPath() + "?fl=1&fld=" + Escape(json) +
           "&flh=" + Escape(GenerateHMACFromString(json));
}

Value CommUtil::GetFromLaunchLink(const Value& text, const std::string& hash) {
    if (text.isNone()) return Value::Null();
    const std::string json = text.isText() ? text.asText() : std::string();
    // Checked before decoding; a text that passes but is not JSON still makes JSONDecode throw.
    if (hash != GenerateHMACFromString(json)) {
        platform::Runtime::diagnostics().trace("failed check!");
        return Value::Null();
    }
    return CompatibilityUtil::JSONDecode(json);
}

std::string CommUtil::GetEchoImage(const std::string& imageUrl) {
    return SessionData::Get().echoImagePath() + Escape(imageUrl);
}

}  // namespace tulvane
