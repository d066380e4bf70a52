#pragma once

#include <string>
#include <string_view>

namespace tulvane {

// Message signing: the digest of the signing key's text followed by the message.
class CommUtil {
  public:
    static void SetHMACKey(std::string key) { sKey = std::move(key); }
    static const std::string& GetHMACKey() { return sKey; }
    // MD5 hex of key + text.
    static std::string GenerateHMACFromString(std::string_view text);

    static void ResetForTests() { sKey.clear(); }

  private:
    static inline std::string sKey;
};

}  // namespace tulvane
