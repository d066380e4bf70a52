/*
 * Keeps the sign-in in use and implements two kinds: one that fails every session and one that
 * opens sessions locally with a signed token. Both answer through the completion queue, so `done`
 * runs after openSession has returned. The token is stored before a success is posted, so `done`
 * can already read it. A token carries the social id in plain text beside its HMAC, and Verify
 * needs only the key to recompute that HMAC, with no record of issued tokens.
 */
#include "platform/runtime/SocialSignIn.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/runtime/HexText.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

SocialSignIn*& Installed() {
    static SocialSignIn* installed = nullptr;
    return installed;
}

constexpr std::string_view kTokenPrefix = "standin.";

std::string Hmac(const std::string& key, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    return HexText::Of(digest, length);
}

}  // namespace

SocialSignIn& SocialSignIn::Current() {
    static NoSocialSignIn none;
    return Installed() ? *Installed() : none;
}

void SocialSignIn::Install(SocialSignIn* signIn) {
    Installed() = signIn;
}

void NoSocialSignIn::openSession(const std::vector<std::string>&, Done done) {
    Runtime::completions().post(
        [done = std::move(done)] { done(false, false, "social sign-in is not supported"); });
}

StandInSocialSignIn::StandInSocialSignIn(std::string socialId, std::string key)
    : socialId_(std::move(socialId)), key_(std::move(key)) {}

void StandInSocialSignIn::init(const std::string& appId) {
    if (logging()) Runtime::diagnostics().trace("Stand-in sign-in for application " + appId);
}

void StandInSocialSignIn::openSession(const std::vector<std::string>&, Done done) {
    // Verify rejects every token under an empty key, so the session fails here instead of opening
    // with a token that could not be checked.
    if (key_.empty()) {
        Runtime::completions().post(
            [done = std::move(done)] { done(false, false, "the stand-in sign-in has no key"); });
        return;
    }
    token_ = StandInSocialToken::Make(socialId_, key_);
    if (logging()) Runtime::diagnostics().trace("Stand-in sign-in: session open for " + socialId_);
    Runtime::completions().post([done = std::move(done)] { done(true, false, ""); });
}

std::string StandInSocialToken::Make(const std::string& socialId, const std::string& key) {
    return std::string(kTokenPrefix) + socialId + "." + Hmac(key, socialId);
}

std::string StandInSocialToken::Verify(const std::string& token, const std::string& key) {
    if (key.empty() || token.rfind(kTokenPrefix, 0) != 0) return {};
    const std::string rest = token.substr(kTokenPrefix.size());
    // Searched from the end because the id may hold dots itself, while the hexadecimal digits
    // cannot: "standin.a.b." followed by the digits gives the id "a.b".
    const auto dot = rest.rfind('.');
    // A dot at 0 means an empty id, which is refused because an empty result already stands for
    // failure.
    if (dot == std::string::npos || dot == 0) return {};
    const std::string id = rest.substr(0, dot);
    const std::string expected = Hmac(key, id);
    const std::string given = rest.substr(dot + 1);
    // The sizes must match first, since CRYPTO_memcmp reads the same count from both. Its running
    // time does not depend on where the bytes differ, unlike an ordinary text comparison.
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
        return {};
    return id;
}

}  // namespace tulvane::platform
