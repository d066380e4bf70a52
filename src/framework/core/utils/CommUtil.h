#pragma once

#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// Message signing, the server's result codes and the signed link builders. The
// signature of a text is the MD5 digest of the signing key's text followed by it.
class CommUtil {
public:
    static constexpr int SUCCESS = 100;
    static constexpr int ERROR_USER_NOT_ALLOWED = 200;
    static constexpr int ERROR_GAME_DOWN = 201;
    static constexpr int ERROR_INVALID_COMM_HASH = 202;
    static constexpr int ERROR_INCOMPLETE_SESSION_DATA = 203;
    static constexpr int ERROR_INVALID_SESSION_HASH = 204;
    static constexpr int ERROR_TIME_STAMP_OUT_OF_SYNC = 205;
    static constexpr int ERROR_SESSION_OUT_OF_DATE = 206;
    static constexpr int ERROR_INVALID_USERID = 207;
    static constexpr int ERROR_INVALID_GAME_KEY = 208;
    static constexpr int ERROR_INCORRECT_FORCE_VERSION = 209;
    static constexpr int ERROR_REDIS_CONNECTION = 210;
    static constexpr int ERROR_STATS_CONNECTION = 211;
    static constexpr int ERROR_INVALID_HASH = 212;
    static constexpr int ERROR_ACHIEVEMENT = 213;
    static constexpr int ERROR_OPENGRAPH = 214;
    static constexpr int ERROR_HIGHSCORE = 215;
    static constexpr int ERROR_LOST_CONNECTION = 300;

    static void SetHMACKey(std::string key) { gHMACKey = std::move(key); }
    static const std::string& GetHMACKey() { return gHMACKey; }
    // The signature of a text: 32 lower-case hexadecimal digits.
    static std::string GenerateHMACFromString(std::string_view text);
    // The signature of a value's JSON text.
    static std::string GenerateHMACFromObject(const Value& data);

    // Writes the session clock into the map as "timeStamp", then gives the session's
    // link path with the map's JSON text and its signature.
    static std::string CreateLaunchVarLink(const Value& data);
    // The value of a signed text, or null when the signature does not match.
    static Value GetFromLaunchLink(const Value& text, const std::string& hash);
    static std::string GetEchoImage(const std::string& imageUrl);

    // Letters, digits and @ * _ + - . / stay; other characters below 256 become %XX,
    // the rest %uXXXX (upper-case hexadecimal).
    static std::string Escape(std::string_view text);

    static void ResetForTests() { gHMACKey.clear(); }

private:
    static inline std::string gHMACKey;
};

}  // namespace tulvane
