#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/SocialSignIn.h"

namespace tulvane::platform {

// A sign-in whose answers the test gives: a session asked for waits until `complete`,
// or is refused at once by a throw when `throwOnOpen` is set.
class ScriptedSocialSignIn final : public SocialSignIn {
public:
    bool supported() const override { return isSupported; }
    void init(const std::string& appId) override { initialisedWith.push_back(appId); }
    void openSession(const std::vector<std::string>& permissions, Done done) override;
    std::string accessToken() const override { return open_ ? token : std::string(); }
    void closeSession() override {
        open_ = false;
        ++closed;
    }

    bool pending() const { return static_cast<bool>(pending_); }
    // Answers the session asked for last.
    void complete(bool success, bool cancelled = false, const std::string& error = "");

    bool isSupported = true;
    std::string token = "scripted-token";
    std::optional<std::string> throwOnOpen;
    std::vector<std::string> initialisedWith;
    std::vector<std::vector<std::string>> permissionsAsked;
    int closed = 0;

private:
    Done pending_;
    bool open_ = false;
};

}  // namespace tulvane::platform
