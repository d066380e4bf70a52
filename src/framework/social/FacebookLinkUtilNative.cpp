/*
 * Links the player to a social account or to the device's guest, and asks the server about the
 * game data behind a social account. Connecting and the data check both go through `openSession`,
 * whose answer arrives later in `onConnected` or `onCheckSignedIn`. The access token goes into the
 * session data before anything that follows a sign-in. The requested permissions must be set
 * before either of them starts.
 */
#include "framework/social/FacebookLinkUtilNative.h"

#include <stdexcept>

#include "framework/comm/AMFManager.h"
#include "framework/comm/ActionManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/native/FileUtilNative.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SocialSignIn.h"

namespace tulvane {

platform::SocialSignIn& FacebookLinkUtilNative::signIn() {
    auto& client = platform::SocialSignIn::Current();
    // The client is set up at the first use and not in the constructor, so the session data must
    // hold the app id by then. Later calls return the same client without a second `init`.
    if (!mSignInReady) {
        mSignInReady = true;
        // The sign-in's own log would carry what the player signs in with; it stays
        // for developers.
        client.setLogging(Debug::DevMode());
        client.init(SessionData::Get().appId());
    }
    return client;
}

std::optional<std::string> FacebookLinkUtilNative::getPreviousPlatform() {
    // Asks the client directly and not through `signIn()`, so reading the earlier choice does not
    // initialise the sign-in.
    if (!platform::SocialSignIn::Current().supported()) return SessionData::PLATFORM_MOBILE;
    auto& files = FileUtilNative::Get();
    if (!files.exists(sPlatformFile)) return std::nullopt;
    return files.readTextFile(sPlatformFile);
}

void FacebookLinkUtilNative::callBack(const Value& answer) const {
    if (mCallback) FunctionUtil::CallWithOptionalArgs(mCallback, answer);
}

void FacebookLinkUtilNative::storeChoice(const std::string& code, bool isAsync) {
    FileUtilNative::Get().saveTextFile(sPlatformFile, code, isAsync);
}

void FacebookLinkUtilNative::openSession(std::function<void(bool, bool, const std::string&)> done) {
    Debug::Assert(mHasPermissions,
                  "Attempting to login to Facebook before setting requested permissions",
                  Debug::LEVEL_ERROR);
    try {
        // `done` is passed without a move because the handler below still has to call it. The
        // `try` also covers the first set-up inside `signIn()`.
        signIn().openSession(mRequestedPermissions, done);
    } catch (const std::exception& e) {
        // The server log is written only if its manager already exists; the failure reaches `done`
        // in both cases.
        if (Singleton::Exists<AMFManager>())
            AMFManager::Get().serverLog(std::string("Facebook connection failure! ") + e.what(),
                                        false);
        // An exception is reported as a failure and not as a cancel, so the data check shows its
        // text to the caller.
        done(false, false, e.what());
    }
}

void FacebookLinkUtilNative::connectToPlatform(const std::string& platformId,
                                               const Callback& callback) {
    mCallback = callback;
    auto& session = SessionData::Get();
    if (platformId == SessionData::PLATFORM_FACEBOOK) {
        openSession(
            [this, life = lifeWatch()](bool success, bool cancelled, const std::string& error) {
                // The sign-in may answer after this object is gone; the life watch then drops the
                // answer before `this` is touched.
                if (!life.expired()) onConnected(success, cancelled, error);
            });
        return;
    }
    // The guest needs no sign-in, so this path finishes before the method returns and the callback
    // runs inside the call. The old access token is cleared and the user id is derived from the
    // device id, so nothing of a social session stays in use.
    session.setPlatform(SessionData::PLATFORM_MOBILE);
    session.setParam("fbAccessToken", Value::Null());
    session.setMyUserId(CommUtil::GenerateHMACFromString(DeviceManager::Get().deviceId()));
    storeChoice(SessionData::PLATFORM_MOBILE, true);
    callBack(Value(true));
}

// The cancel flag and the error text are ignored here: a player who cancels gets the same dialog
// and the same false as a failed sign-in. The platform and the stored choice stay as they were.
void FacebookLinkUtilNative::onConnected(bool success, bool, const std::string&) {
    if (!success) {
        if (mMessageDialogCallback) mMessageDialogCallback(ERROR_TITLE, LINK_FAILED_MESSAGE);
        callBack(Value(false));
        return;
    }
    auto& session = SessionData::Get();
    session.setPlatform(SessionData::PLATFORM_FACEBOOK);
    session.setFbAccessToken(signIn().accessToken());
    storeChoice(SessionData::PLATFORM_FACEBOOK, true);
    callBack(Value(true));
}

void FacebookLinkUtilNative::setPlatform(const std::string& platformId) {
    // Passes false for `isAsync`, unlike the two connect paths.
    storeChoice(platformId, false);
}

void FacebookLinkUtilNative::unsetPlatform() {
    FileUtilNative::Get().deleteTextFile(sPlatformFile);
}

void FacebookLinkUtilNative::clearFacebookCookies() {
    signIn().closeSession();
}

void FacebookLinkUtilNative::checkFacebookData(const Value& userFields,
                                               const Callback& successCallback,
                                               const Callback& errorCallback) {
    // Kept in a member because the fields are needed only after the sign-in has answered, in
    // `onCheckSignedIn`.
    mUserFields = userFields;
    mCallback = successCallback;
    mErrorCallback = errorCallback;
    openSession([this, life = lifeWatch()](bool success, bool cancelled, const std::string& error) {
        if (!life.expired()) onCheckSignedIn(success, cancelled, error);
    });
}

void FacebookLinkUtilNative::onCheckSignedIn(bool success, bool cancelled,
                                             const std::string& error) {
    if (!success) {
        // The error callback gets null for a cancel, which lets the caller tell it from a failure,
        // where it gets the prefix followed by the error text.
        FunctionUtil::CallWithOptionalArgs(
            mErrorCallback, cancelled ? Value::Null() : Value(SIGN_IN_ERROR_PREFIX + error));
        return;
    }
    SessionData::Get().setFbAccessToken(signIn().accessToken());
    // Queued after the token is stored, so the session already has the new token when the check is
    // requested.
    ActionManager::Get().queueCheckFacebookUserAction(
        mUserFields, Callback::Member(this, &FacebookLinkUtilNative::onCheckAnswer));
}

void FacebookLinkUtilNative::onCheckAnswer(const Value& data) {
    if (data.isNone()) {
        FunctionUtil::CallWithOptionalArgs(mErrorCallback, Value(SERVER_ERROR_MESSAGE));
        return;
    }
    // The handler gets the whole answer, so the error callback gets null and no second message for
    // the same error.
    if (data.has("errorCode")) {
        if (mCommErrorHandler) mCommErrorHandler(data);
        FunctionUtil::CallWithOptionalArgs(mErrorCallback, Value::Null());
        return;
    }
    const Value exists = data["exists"];
    // Only a real flag counts. With `exists` false the success callback gets null, meaning no data
    // for that account; with true it gets the whole answer. A missing or differently typed
    // `exists` is treated as a server error.
    if (exists.isFlag() && !exists.asFlag()) {
        callBack(Value::Null());
    } else if (exists.isFlag() && exists.asFlag()) {
        callBack(data);
    } else {
        FunctionUtil::CallWithOptionalArgs(mErrorCallback, Value(SERVER_ERROR_MESSAGE));
    }
}

void FacebookLinkUtilNative::replaceFacebookData(const Callback& callback) {
    mCallback = callback;
    ActionManager::Get().queueReplaceFacebookDataAction(
        Callback::Member(this, &FacebookLinkUtilNative::onReplaceAnswer));
}

void FacebookLinkUtilNative::onReplaceAnswer(const Value& data) {
    const Value success = data["success"];
    // The callback gets true only for a flag that is true; no answer, a missing entry or another
    // type all become false.
    callBack(Value(!data.isNone() && success.isFlag() && success.asFlag()));
}

}  // namespace tulvane
