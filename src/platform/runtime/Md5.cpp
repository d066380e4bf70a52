#include "platform/runtime/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/runtime/HexText.h"

namespace tulvane::platform {

std::string Md5::Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    return HexText::Of(digest, size);
}

}  // namespace tulvane::platform
