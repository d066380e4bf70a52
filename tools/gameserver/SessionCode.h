#pragma once

#include <string>
#include <string_view>

namespace tulvane::gameserver {

// Session codes: the only thing that tells one player's calls from another's, so they
// come from the operating system's random source and the server keeps only their
// digests (a copy of the database hands out no live session).
class SessionCode {
public:
    // 32 characters of a-z and 2-7: 160 random bits. No code reads as a number, so
    // none can be mistaken for the client's "no session" zero.
    static std::string New();
    // SHA-256 of the code, 64 lower-case hexadecimal digits.
    static std::string Digest(std::string_view code);
};

}  // namespace tulvane::gameserver
