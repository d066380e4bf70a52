/*
 * Keeps one table, shared by the whole program, from touch id to the owner that claimed it; an id
 * without an entry is free. Owners are compared by address and not kept alive, so they must
 * release their claims before they go away.
 */
#include "platform/controls/TouchClaim.h"

#include <map>

namespace tulvane::platform::controls {

namespace {

std::map<int, const void*>& Claims() {
    static std::map<int, const void*> claims;
    return claims;
}

}  // namespace

void TouchClaim::Claim(int touchId, const void* owner) {
    // A later claim replaces an earlier one, whose owner can then no longer release it.
    Claims()[touchId] = owner;
}

void TouchClaim::Release(int touchId, const void* owner) {
    const auto it = Claims().find(touchId);
    if (it != Claims().end() && it->second == owner) Claims().erase(it);
}

void TouchClaim::ReleaseAll(const void* owner) {
    auto& claims = Claims();
    for (auto it = claims.begin(); it != claims.end();)
        it = it->second == owner ? claims.erase(it) : std::next(it);
}

bool TouchClaim::HeldByOther(int touchId, const void* owner) {
    const auto it = Claims().find(touchId);
    return it != Claims().end() && it->second != owner;
}

bool TouchClaim::Held(int touchId) {
    return Claims().count(touchId) != 0;
}

}  // namespace tulvane::platform::controls
