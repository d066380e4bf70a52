/*
 * Runs the device's account linking with a scripted social sign-in, a file store in a temporary
 * folder and a loopback gateway. The tests follow a choice of platform from connectToPlatform
 * through the sign-in into the session and the stored file, and the data check and takeover from
 * the sign-in or the action queue to their callbacks. Callbacks are recorded as text in answers
 * and errors, which the tests compare whole, so a callback that ran twice or wrongly shows up. A
 * sign-in stays pending until the test completes it, and file contents are compared after
 * filesSettle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/native/FileUtilNative.h"
#include "framework/network/CommErrorUtil.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "platform/fake/ScriptedSocialSignIn.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

namespace tulvane::testing {
namespace {

// The account linking of the device against a loopback gateway, with a scripted
// sign-in and the storage folder in a fresh temporary folder.
class AccountLinkingTest : public DataTest {
protected:
    // The file store and the sign-in are installed before the device manager and the linking are
    // initialised, so that these find the test's own from the start.
    void SetUp() override {
        DataTest::SetUp();
        platform::FileStore::Install(&files);
        platform::SocialSignIn::Install(&signIn);
        DeviceManager::Get().init();
        Singleton::Init<FacebookLinkUtilNative>();
        linking().setMessageDialogCallback(
            [this](const std::string& title, const std::string& text) {
                messages.push_back(title + ": " + text);
            });
        linking().setRequestedPermissions({"email", "user_likes", "user_friends"});
        connect();
    }
    void TearDown() override {
        // The base is taken down while the store and the sign-in are still installed. The global
        // pointers are cleared afterwards, before the members they point to are destroyed.
        DataTest::TearDown();
        platform::SocialSignIn::Install(nullptr);
        platform::FileStore::Install(nullptr);
    }
    static FacebookLinkUtilNative& linking() { return FacebookLinkUtilNative::Get(); }

    // The stored choice as the file holds it; none without the file.
    std::optional<std::string> stored() const {
        if (!temp.has("storage/platform.txt")) return std::nullopt;
        return temp.get("storage/platform.txt");
    }
    // Waits for the file operations asked so far.
    void filesSettle() { FileUtilNative::Get().saveTextFile("sync-marker", "", false); }
    // Turns each value into text: none becomes null, a flag true or false, and the rest JSON, so a
    // recorded text keeps its quotes. The list is held by reference and must outlive the callback.
    Callback recordInto(std::vector<std::string>& into) {
        return Callback([&into](const Value& v) {
            into.push_back(v.isNone()   ? "null"
                           : v.isFlag() ? (v.asFlag() ? "true" : "false")
                                        : CompatibilityUtil::JSONEncode(v));
        });
    }
    // Every action of a batch answered with these data.
    void answerWith(const Value& data) {
        // Goes through the actions of the batch and files each answer under the id its action came
        // with, so one script serves a batch of any size. An empty batch gets an empty list.
        script([data](const Value& batch) {
            const Value list = Value::NewBag();
            if (const auto& bag = batch.asBag())
                for (const auto& [id, action] : *bag) list.set(id, Value::BagOf({{"data", data}}));
            return Answer(Value::BagOf({{"actionReturnList", list}}));
        });
    }
    // Calls under test only queue their actions; nothing is answered until the queue has been
    // started here and the exchange has settled.
    void sendAndSettle() {
        queue().start();
        settle();
    }

    TempFolder temp;
    // Built after temp, whose folders it works in; members are destroyed in reverse, so the store
    // is gone before the folder is.
    platform::FileStore files{temp / "storage", temp / "bundle", platform.completions};
    platform::ScriptedSocialSignIn signIn;
    std::vector<std::string> messages;
    std::vector<std::string> answers;
    std::vector<std::string> errors;
};

TEST_F(AccountLinkingTest, GuestAndSocialChoicesAreStoredWithoutLineEndAndReadBack) {
    EXPECT_EQ(linking().getPreviousPlatform(), std::nullopt) << "first start: no choice";
    linking().connectToPlatform("mb", recordInto(answers));
    EXPECT_EQ(answers, std::vector<std::string>{"true"}) << "a guest signs in at once";
    EXPECT_TRUE(signIn.permissionsAsked.empty()) << "without the sign-in";
    EXPECT_EQ(SessionData::Get().platform(), "mb");
    // A guest's user id is derived from the device id, so the same device comes back as the same
    // player.
    EXPECT_EQ(SessionData::Get().myUserId().asText(),
              CommUtil::GenerateHMACFromString(DeviceManager::Get().deviceId()));
    filesSettle();
    EXPECT_EQ(stored(), "mb");
    EXPECT_EQ(linking().getPreviousPlatform(), "mb");

    linking().connectToPlatform("fb", recordInto(answers));
    // Unlike the guest's, this choice waits: the answer, the platform in the session and the
    // stored code are checked only after complete has been called.
    ASSERT_TRUE(signIn.pending());
    EXPECT_EQ(signIn.permissionsAsked.back(),
              (std::vector<std::string>{"email", "user_likes", "user_friends"}));
    signIn.complete(true);
    EXPECT_EQ(answers.back(), "true");
    EXPECT_EQ(SessionData::Get().platform(), "fb");
    EXPECT_EQ(SessionData::Get().text("fbAccessToken"), "scripted-token");
    filesSettle();
    EXPECT_EQ(stored(), "fb");
    EXPECT_EQ(linking().getPreviousPlatform(), "fb");
}

TEST_F(AccountLinkingTest, FailedSocialSignInShowsTheErrorAndKeepsTheChoice) {
    // A choice made beforehand, so that the failed switch to "fb" has something to leave in place,
    // both in the file and in the session.
    linking().setPlatform("mb");
    linking().connectToPlatform("fb", recordInto(answers));
    signIn.complete(false, true);
    EXPECT_EQ(answers, std::vector<std::string>{"false"});
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Error: Unable to link to your Facebook account. Please update your "
                            "Facebook app and try again."});
    filesSettle();
    EXPECT_EQ(stored(), "mb");
    EXPECT_EQ(SessionData::Get().platform(), "mb");
}

TEST_F(AccountLinkingTest, UnknownStoredCodeSignsInAsGuest) {
    linking().setPlatform("zz");
    // Reading gives the unknown code back unchanged. It is the connect that falls back to the
    // guest and overwrites the file with "mb".
    EXPECT_EQ(linking().getPreviousPlatform(), "zz");
    linking().connectToPlatform("zz", recordInto(answers));
    filesSettle();
    EXPECT_EQ(stored(), "mb");
    linking().unsetPlatform();
    // No value here means that the file itself is gone, since an empty file would give an empty
    // string.
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(AccountLinkingTest, WithoutTheSignInTheChoiceIsAlwaysGuest) {
    signIn.isSupported = false;
    // The stored "fb" is overruled when it is read back, because the sign-in it stands for is not
    // supported.
    linking().setPlatform("fb");
    EXPECT_EQ(linking().getPreviousPlatform(), "mb");
}

TEST_F(AccountLinkingTest, ThrowingSignInIsLoggedAndAnsweredAsFailure) {
    signIn.throwOnOpen = "no app";
    linking().checkFacebookData(Value::NewList(), recordInto(answers), recordInto(errors));
    // The inner quotes belong to the expected text, because recordInto writes texts as JSON.
    EXPECT_EQ(errors,
              std::vector<std::string>{"\"There was an error connecting to Facebook: no app\""});
    EXPECT_TRUE(answers.empty());
}

TEST_F(AccountLinkingTest, DataCheckSignInFailures) {
    linking().checkFacebookData(Value::NewList(), recordInto(answers), recordInto(errors));
    signIn.complete(false, true);
    linking().checkFacebookData(Value::NewList(), recordInto(answers), recordInto(errors));
    signIn.complete(false, false, "denied");
    // The first failure is passed on as null and the second as a message with its reason; the list
    // keeps the order of the two checks.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "null", "\"There was an error connecting to Facebook: denied\""}));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(batches().empty()) << "nothing asked of the server";
}

TEST_F(AccountLinkingTest, DataCheckAnswersAreJudgedInOrder) {
    struct Case {
        const char* name;
        Value data;
        std::string success;
        std::string error;
    };
    const std::string serverError =
        "\"There was an error connecting to our servers, please try again.\"";
    const Value withData = Value::BagOf({{"exists", true}, {"name", "A"}});
    // An empty success or error means that this callback must not run. Missing data is judged
    // first, then an error code, which wins even beside exists true, and then exists, which must
    // be a real flag: false succeeds with null, true hands on the whole data, and the text "true"
    // or the number 1 count as a server error.
    const std::vector<Case> cases = {
        {"no data", Value::Null(), "", serverError},
        {"error code", Value::BagOf({{"errorCode", 207}, {"exists", true}}), "", "null"},
        {"exists false", Value::BagOf({{"exists", false}}), "null", ""},
        {"exists true", withData, CompatibilityUtil::JSONEncode(withData), ""},
        {"exists text", Value::BagOf({{"exists", "true"}}), "", serverError},
        {"exists one", Value::BagOf({{"exists", 1}}), "", serverError},
    };
    std::vector<Value> commErrors;
    linking().setCommErrorHandler([&](const Value& error) { commErrors.push_back(error); });
    for (const Case& c : cases) {
        answers.clear();
        errors.clear();
        answerWith(c.data);
        linking().checkFacebookData(Value::NewList(), recordInto(answers), recordInto(errors));
        // The sign-in has to be completed first: the server is asked only after it has succeeded.
        signIn.complete(true);
        sendAndSettle();
        EXPECT_EQ(answers, c.success.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.success})
            << c.name;
        EXPECT_EQ(errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error})
            << c.name;
    }
    // Of the six cases only the one with an error code reaches this handler; the others are
    // settled through the two callbacks.
    ASSERT_EQ(commErrors.size(), 1u);
    EXPECT_EQ(commErrors[0]["errorCode"].asNumber(), 207);
    const auto sent = ActionsOf(batches().back());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["type"].asText(), "CheckFacebookUser");
    EXPECT_EQ(SessionData::Get().text("fbAccessToken"), "scripted-token");
    EXPECT_EQ(SessionData::Get().platform(), "mb") << "the check leaves the platform";
    EXPECT_TRUE(handled.empty()) << "the check's answers raise no game error";
}

TEST_F(AccountLinkingTest, TakeoverSucceedsOnlyOnExactlyTrue) {
    // Only the flag true counts as success. The text "true", the number 1, an empty bag and
    // missing data are all answered with false, so the caller hears back each time.
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value::BagOf({{"success", true}}), "true"},
        {Value::BagOf({{"success", "true"}}), "false"},
        {Value::BagOf({{"success", 1}}), "false"},
        {Value::NewBag(), "false"},
        {Value::Null(), "false"},
    };
    for (const auto& [data, expected] : cases) {
        answers.clear();
        answerWith(data);
        linking().replaceFacebookData(recordInto(answers));
        sendAndSettle();
        EXPECT_EQ(answers, std::vector<std::string>{expected}) << Json(data);
    }
    EXPECT_EQ(TypesOf(batches().back()), std::vector<std::string>{"ReplaceFacebookData"});
}

TEST_F(AccountLinkingTest, ClosingTheSessionInitialisesTheSignInOnce) {
    SessionData::Get().setParam("fbAppId", "12345");
    linking().clearFacebookCookies();
    linking().clearFacebookCookies();
    // Both calls close the session, but the sign-in is initialised with the app id only on the
    // first.
    EXPECT_EQ(signIn.closed, 2);
    EXPECT_EQ(signIn.initialisedWith, std::vector<std::string>{"12345"});
}

TEST_F(AccountLinkingTest, RefusedSocialSignInClearsTheSession) {
    CommErrorUtil::Get().init(Callback([] {}));
    // Code 207 closes the social session. The count staying at 1 after code 300 shows that other
    // errors do not end it.
    CommErrorUtil::Get().handleCommError(Value::BagOf({{"errorCode", 207}}));
    EXPECT_EQ(signIn.closed, 1);
    CommErrorUtil::Get().handleCommError(Value::BagOf({{"errorCode", 300}}));
    EXPECT_EQ(signIn.closed, 1) << "only that code";
}

TEST(StandInSocialTokenTest, TokensCheckOnlyUnderTheirKey) {
    const std::string token = platform::StandInSocialToken::Make("standin-42", "key-one");
    EXPECT_EQ(platform::StandInSocialToken::Verify(token, "key-one"), "standin-42");
    EXPECT_EQ(platform::StandInSocialToken::Verify(token, "key-two"), "");
    EXPECT_EQ(platform::StandInSocialToken::Verify(token, ""), "");
    std::string forged = token;
    // Changes the last character whatever it was: a '0' becomes '1' and anything else becomes '0',
    // so the forged token differs from the real one in every run.
    forged.back() = forged.back() == '0' ? '1' : '0';
    EXPECT_EQ(platform::StandInSocialToken::Verify(forged, "key-one"), "");
    // Puts another user id in front of the genuine ending. "standin.standin-42." has 8 + 10 + 1 =
    // 19 characters, so substr(19) is what follows the id, and it must not fit a different one.
    EXPECT_EQ(platform::StandInSocialToken::Verify("standin.other." + token.substr(19), "key-one"),
              "");
    EXPECT_EQ(platform::StandInSocialToken::Verify("garbage", "key-one"), "");
}

}  // namespace
}  // namespace tulvane::testing
