/*
 * Finds a header in a gathered answer by walking the list in arrival order, so with duplicates the
 * first one wins.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace tulvane::platform {

namespace {
// The sizes are compared first because std::equal reads as many characters of b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameIgnoringCase(key, name)) return value;
    }
    return "";
}

}  // namespace tulvane::platform
