#include "platform/runtime/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/runtime/HexText.h"

namespace tulvane::platform {

namespace {

// Fetched once: looking the method up again at every digest costs more than digesting
// a short text, and signed calls and guarded values digest many.
const EVP_MD* Method() {
    static const EVP_MD* const method = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return method;
}

}  // namespace

std::string Md5::Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const EVP_MD* method = Method();
    if (!method || EVP_Digest(bytes.data(), bytes.size(), digest, &size, method, nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    return HexText::Of(digest, size);
}

}  // namespace tulvane::platform
