/*
 * Checks the ways the game leads out to web pages, mail and phone calls, and what it refuses to
 * open. A recording opener stands in for the system, so each accepted address ends up in opened,
 * while refusals show as logged warnings or as nothing opened. The page calls are tested without a
 * page bridge, where they must do nothing. Phone requests go through a native alert that the test
 * presses itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/native/DeviceUtil.h"
#include "framework/social/FacebookUtil.h"
#include "framework/social/SocialManager.h"
#include "platform/display/NativeAlert.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/PageBridge.h"
#include "platform/runtime/UrlOpener.h"

using namespace tulvane;

namespace {

class RecordingOpener final : public platform::UrlOpener {
public:
    // Returning true reports the address as opened. Refused addresses do not reach this method, so
    // opened lists only what passed the checks.
    bool openAccepted(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class LinksOutTest : public ::testing::Test {
protected:
    LinksOutTest() {
        Singleton::ResetForTests();
        platform::UrlOpener::Install(&opener);
        Singleton::Init<SessionData>();
        // Both store pages are given, so the download test can show that Config::Platform picks
        // between them.
        SessionData::Get().init(Value::BagOf({{"sessionCode", "s"},
                                              {"dev_mode", "0"},
                                              {"fbAppPage", "https://social.example/game"},
                                              {"iOSAppPage", "https://store.example/ios"},
                                              {"androidAppPage", "https://store.example/and"}}));
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { logged.push_back(std::move(text)); }));
    }
    ~LinksOutTest() override {
        Singleton::ResetForTests();
        platform::UrlOpener::Install(nullptr);
        // Config::Platform is set for the whole process by a test, so it is put back here for the
        // next one.
        Config::ResetForTests();
    }
    static SocialManager& social() { return SocialManager::Get(); }

    platform::FakePlatform platform;
    RecordingOpener opener;
    std::vector<std::string> logged;
};

TEST_F(LinksOutTest, PagesOpenWithTheSystem) {
    Config::Platform = Config::PLATFORM_ANDROID;
    social().visitAppPage();
    social().visitDownloadPage();
    social().visitWebPage("https://vendor.example/shop");
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"https://social.example/game", "https://store.example/and",
                                        "https://vendor.example/shop"}));
}

TEST_F(LinksOutTest, AddressesThatAreNotWebMailOrPhoneAreRefused) {
    for (const char* url :
         {"javascript:alert(1)//http://x", "file:///etc/passwd?http", "", "null", "sms:123"}) {
        // Cleared in each round, so that the size of 1 counts the warnings for this address alone.
        logged.clear();
        social().visitWebPage(url);
        EXPECT_EQ(logged.size(), 1u) << url << " refused with a warning";
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(LinksOutTest, EmailLinkEncodesItsSubjectAndTakesOnlyOneAddress) {
    social().composeEmail("shop@vendor.example");
    // An empty subject gives the same link as none, without a dangling "?subject=".
    social().composeEmail("shop@vendor.example", "");
    social().composeEmail("shop@vendor.example", "Inquiry via Tulvane");
    // The subject is encoded completely: "&" becomes %26, "=" becomes %3D and the line break
    // %0D%0A. Left as they are, they would add a cc field or a Bcc header to the mail.
    social().composeEmail("shop@vendor.example", "a&cc=x@evil.example\r\nBcc: y");
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{
                  "mailTo:shop@vendor.example", "mailTo:shop@vendor.example",
                  "mailTo:shop@vendor.example?subject=Inquiry%20via%20Tulvane",
                  "mailTo:shop@vendor.example?subject=a%26cc%3Dx%40evil.example%0D%0ABcc%3A%20y"}));
    opener.opened.clear();
    // These fail because of a query, a second address, a missing "@", an empty part on either side
    // of it, or a space. Each would otherwise change who gets the mail or give no usable address.
    for (const char* bad : {"a@b.example?cc=c@d.example", "a@b.example,c@d.example", "plain",
                            "@b.example", "a@", "a b@c.example"})
        social().composeEmail(bad, "x");
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(LinksOutTest, WithoutPageBridgePageCallsAnswerNullAndDoNothing) {
    // The expectations below hold only without a bridge, so the test stops here if one is present.
    ASSERT_FALSE(platform::PageBridge::Available());
    EXPECT_TRUE(SocialManager::doExternalCall("vell.getMoreCredits", {Value(true)}).isNull());
    int called = 0;
    SocialManager::addExternalCallback("likeCallback", Callback([&] { ++called; }));
    social().showAddNeighbour();
    social().getMoreCredits();
    social().showOfferWall();
    // The callback is not called even to report failure, so a caller must not wait for it when
    // there is no bridge.
    FacebookUtil::GetUserInfo(Callback([&] { ++called; }));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(logged.empty()) << "nothing is reported either";
}

TEST_F(LinksOutTest, ProfilePictureAddress) {
    // Without arguments the user is "me" and the size "normal".
    EXPECT_EQ(FacebookUtil::GetUserPicUrl(), "https://graph.facebook.com/me/picture?type=normal");
    EXPECT_EQ(FacebookUtil::GetUserPicUrl("42", FacebookUtil::PIC_SQUARE),
              "https://graph.facebook.com/42/picture?type=square");
    // Slash, question mark, equals sign and hash are encoded, so an id stays a single path segment
    // and cannot start a query of its own.
    EXPECT_EQ(FacebookUtil::GetUserPicUrl("../x?y=1#"),
              "https://graph.facebook.com/..%2Fx%3Fy%3D1%23/picture?type=normal");
    // This session value replaces the whole base address; user and type are appended as before.
    SessionData::Get().setParam("fb_graph_path", "http://127.0.0.1:9/graph");
    EXPECT_EQ(FacebookUtil::GetUserPicUrl("42"), "http://127.0.0.1:9/graph/42/picture?type=normal");
}

TEST_F(LinksOutTest, PhoneCallIsOfferedThroughAnAlertAndDialsOnlyOnCall) {
    // The alert's title shows the number already reduced to what will be dialled, without spaces,
    // brackets and hyphen.
    DeviceUtil::RequestPhoneCall("+1 (555) 123-4567");
    auto* alert = platform::display::NativeAlert::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "+15551234567");
    EXPECT_EQ(alert->message(), "");
    ASSERT_EQ(alert->buttonCount(), 2u);
    EXPECT_EQ(alert->buttonLabel(0), "Call");
    EXPECT_EQ(alert->buttonLabel(1), "Cancel");
    alert->press(1);
    EXPECT_TRUE(opener.opened.empty()) << "Cancel dials nothing";
    // A second request shows a new alert after the first was closed, and the single entry in
    // opened comes from this one.
    DeviceUtil::RequestPhoneCall("555 1234");
    platform::display::NativeAlert::Showing()->press(0);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"tel:5551234"});
}

TEST_F(LinksOutTest, PhoneNumbersKeepOnlyWhatDials) {
    // Besides digits and a plus sign, "#", "*", "," and ";" are kept, and only the spaces go.
    EXPECT_TRUE(DeviceUtil::MakePhoneCall("+49 30 1234#*,;"));
    // No character of this text can be dialled, so nothing is opened and the result is false.
    // RequestPhoneCall likewise shows no alert when nothing is left.
    EXPECT_FALSE(DeviceUtil::MakePhoneCall("call me"));
    DeviceUtil::RequestPhoneCall("javascript:");
    EXPECT_EQ(platform::display::NativeAlert::Showing(), nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"tel:+49301234#*,;"});
    // Unlike the mail subject above, this escaping leaves "@", "+" and "/" alone; space, comma,
    // "&" and "?" are encoded.
    EXPECT_EQ(DeviceUtil::EscapeForAddress("Hi there, a@b.c-_*+/&?"),
              "Hi%20there%2C%20a@b.c-_*+/%26%3F");
}

}  // namespace
