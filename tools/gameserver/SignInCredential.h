#pragma once

#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// The secret with which a client proves that a user id is its own. A user id is no
// secret (the client derives it from its device id with a key every client holds), so
// the first session of an id binds the credential it came with, and every later session
// of the id must bring the same. It travels as the session block's `sessionHMAC`; the
// server keeps only its digest.
class SignInCredential {
public:
    // A text of 32 to 256 bytes: the client's is 64 hexadecimal digits of random bytes.
    static bool IsWellFormed(const Value& credential);
    // SHA-256 of the credential, 64 lower-case hexadecimal digits.
    static std::string Digest(std::string_view credential);
    // Whether the credential has the digest; compares in constant time.
    static bool Matches(std::string_view digest, std::string_view credential);
};

}  // namespace tulvane::gameserver
