#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/comm/FacebookLinkUtil.h"

namespace tulvane::platform {
class SocialSignIn;
}

namespace tulvane {

// The device's account linking: the sign-in through the social network or as the
// device's guest, the choice kept in "platform.txt" in the storage folder ("fb" or
// "mb", nothing else) for the next start, and the server's check and takeover of a
// social account's game data.
//
// The requests (connect, data check, takeover) share one pending-callback slot: a new
// request replaces the callback of one still pending.
class FacebookLinkUtilNative : public FacebookLinkUtil {
    TULVANE_SINGLETON(FacebookLinkUtilNative, FacebookLinkUtil)

public:
    static inline const std::string sPlatformFile = "platform.txt";
    static inline const std::string ERROR_TITLE = "Error";
    static inline const std::string LINK_FAILED_MESSAGE =
        "Unable to link to your Facebook account. Please update your Facebook app and try again.";
    static inline const std::string SERVER_ERROR_MESSAGE =
        "There was an error connecting to our servers, please try again.";
    static inline const std::string SIGN_IN_ERROR_PREFIX =
        "There was an error connecting to Facebook: ";

    using MessageDialog = std::function<void(const std::string& title, const std::string& message)>;
    // Where a data-check answer that carries a server error code goes (the server-error
    // alerts); set at start-up.
    using CommErrorHandler = std::function<void(const Value& error)>;

    explicit FacebookLinkUtilNative(Token token) : FacebookLinkUtil(token) {}
    static FacebookLinkUtilNative& Get() { return Singleton::Get<FacebookLinkUtilNative>(); }

    void setMessageDialogCallback(MessageDialog dialog) {
        mMessageDialogCallback = std::move(dialog);
    }
    void setRequestedPermissions(std::vector<std::string> permissions) {
        mRequestedPermissions = std::move(permissions);
        mHasPermissions = true;
    }
    void setCommErrorHandler(CommErrorHandler handler) { mCommErrorHandler = std::move(handler); }

    // "mb" without the sign-in; else what "platform.txt" holds; none without the file.
    std::optional<std::string> getPreviousPlatform();
    // "fb": a social-network session; any other code: the device's guest. Success
    // stores the choice; callback(success).
    void connectToPlatform(const std::string& platformId, const Callback& callback = nullptr);
    void setPlatform(const std::string& platformId) override;
    void unsetPlatform() override;
    void checkFacebookData(const Value& userFields, const Callback& successCallback,
                           const Callback& errorCallback) override;
    void replaceFacebookData(const Callback& callback) override;
    void clearFacebookCookies();

private:
    platform::SocialSignIn& signIn();
    void openSession(std::function<void(bool, bool, const std::string&)> done);
    void onConnected(bool success, bool cancelled, const std::string& error);
    void onCheckSignedIn(bool success, bool cancelled, const std::string& error);
    void onCheckAnswer(const Value& data);
    void onReplaceAnswer(const Value& data);
    void callBack(const Value& answer) const;
    void storeChoice(const std::string& code, bool isAsync);

    Callback mCallback;
    Callback mErrorCallback;
    MessageDialog mMessageDialogCallback;
    CommErrorHandler mCommErrorHandler;
    bool mSignInReady = false;
    Value mUserFields;
    std::vector<std::string> mRequestedPermissions;
    bool mHasPermissions = false;
};

}  // namespace tulvane
