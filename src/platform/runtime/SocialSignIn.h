#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tulvane::platform {

// The device's sign-in to the social network: a session opened with read
// permissions, and the access token of the open session. Answers come on a later
// main-loop turn, never inside the call that asked.
class SocialSignIn {
public:
    // (success, cancelled by the player, the error text)
    using Done = std::function<void(bool success, bool cancelled, const std::string& error)>;

    virtual ~SocialSignIn() = default;

    virtual bool supported() const = 0;
    // Whether the sign-in traces what it does; tokens never appear in its traces.
    virtual void setLogging(bool on) { logging_ = on; }
    virtual void init(const std::string& appId) = 0;
    // May throw when the session cannot even be asked for.
    virtual void openSession(const std::vector<std::string>& permissions, Done done) = 0;
    // The open session's token; empty when none is open.
    virtual std::string accessToken() const = 0;
    // Closes the session and forgets the token information it stored.
    virtual void closeSession() = 0;

    // The sign-in in use: none (not supported) unless one was installed.
    static SocialSignIn& Current();
    // Null puts "not supported" back.
    static void Install(SocialSignIn* signIn);

protected:
    bool logging() const { return logging_; }

private:
    bool logging_ = false;
};

// A device without the sign-in: not supported, every session fails.
class NoSocialSignIn final : public SocialSignIn {
public:
    bool supported() const override { return false; }
    void init(const std::string&) override {}
    void openSession(const std::vector<std::string>& permissions, Done done) override;
    std::string accessToken() const override { return {}; }
    void closeSession() override {}
};

// The desktop's stand-in: every session opens on the next turn for one social id, with
// a token that whoever holds the key can check (see StandInSocialToken).
class StandInSocialSignIn final : public SocialSignIn {
public:
    StandInSocialSignIn(std::string socialId, std::string key);

    bool supported() const override { return true; }
    void init(const std::string& appId) override;
    void openSession(const std::vector<std::string>& permissions, Done done) override;
    std::string accessToken() const override { return token_; }
    void closeSession() override { token_.clear(); }

private:
    std::string socialId_;
    std::string key_;
    std::string token_;
};

// Tokens of the stand-in sign-in: "standin.", the social id, ".", and the hexadecimal
// HMAC-SHA256 of the social id under the key.
class StandInSocialToken {
public:
    static std::string Make(const std::string& socialId, const std::string& key);
    // The social id of a token made with the key; empty when it was not.
    static std::string Verify(const std::string& token, const std::string& key);
};

}  // namespace tulvane::platform
