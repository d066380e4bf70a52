/*
 * Holds the callback of the latest session request until the test answers it.
 */
#include "platform/fake/ScriptedSocialSignIn.h"

#include <stdexcept>

namespace tulvane::platform {

void ScriptedSocialSignIn::openSession(const std::vector<std::string>& permissions, Done done) {
    permissionsAsked.push_back(permissions);
    if (throwOnOpen) throw std::runtime_error(*throwOnOpen);
    pending_ = std::move(done);
}

void ScriptedSocialSignIn::complete(bool success, bool cancelled, const std::string& error) {
    // Taken out and cleared before the call, so that the callback can open another session.
    Done done = std::move(pending_);
    pending_ = nullptr;
    open_ = success;
    if (done) done(success, cancelled, error);
}

}  // namespace tulvane::platform
