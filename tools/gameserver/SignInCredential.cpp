/*
 * Checks the form of a sign-in credential, digests it for storing, and later compares a presented
 * credential with the stored digest by digesting it again.
 */
#include "gameserver/SignInCredential.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/runtime/HexText.h"

namespace tulvane::gameserver {

namespace {

constexpr std::size_t kMinBytes = 32;
constexpr std::size_t kMaxBytes = 256;

}  // namespace

bool SignInCredential::IsWellFormed(const Value& credential) {
    // The type is tested first, so asText() is read on texts only; both limits are inclusive.
    return credential.isText() && credential.asText().size() >= kMinBytes &&
           credential.asText().size() <= kMaxBytes;
}

std::string SignInCredential::Digest(std::string_view credential) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(credential.data(), credential.size(), digest, &size, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return platform::HexText::Of(digest, size);
}

bool SignInCredential::Matches(std::string_view digest, std::string_view credential) {
    const std::string expected = Digest(credential);
    // The sizes must agree before CRYPTO_memcmp, which reads digest.size() bytes from both sides.
    return expected.size() == digest.size() &&
           CRYPTO_memcmp(expected.data(), digest.data(), digest.size()) == 0;
}

}  // namespace tulvane::gameserver
