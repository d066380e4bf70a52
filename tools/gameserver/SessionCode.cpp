/*
 * Makes session codes from secure random bytes, one character for each byte, and turns a code into
 * the digest text by which the store finds its session.
 */
#include "gameserver/SessionCode.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/runtime/HexText.h"
#include "platform/runtime/RandomSource.h"

namespace tulvane::gameserver {

namespace {

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
// Each byte gives five bits, so 32 of them make the 160 bits.
constexpr std::size_t kLength = 32;

}  // namespace

std::string SessionCode::New() {
    std::array<std::uint8_t, kLength> bytes{};
    platform::SecureRandom::Fill(bytes.data(), bytes.size());
    std::string code;
    code.reserve(kLength);
    // 32 symbols divide 256 evenly, so the low five bits are uniform.
    for (std::uint8_t b : bytes) code += kAlphabet[b & 31];
    return code;
}

std::string SessionCode::Digest(std::string_view code) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest gives 1 on success and sets size to 32 for SHA-256; the rest of the buffer stays
    // unused.
    if (EVP_Digest(code.data(), code.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return platform::HexText::Of(digest, size);
}

}  // namespace tulvane::gameserver
