/*
 * Checks the signing of texts and objects, the escaping of text for a URL, and launch links that
 * are built and then read back. A signature is the MD5 digest, in hex, of the key followed
 * directly by the text. The key is static state in CommUtil and the launch link reads the
 * SessionData singleton, so SetUp prepares both and TearDown resets them.
 */
#include <gtest/gtest.h>

#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Md5.h"

using namespace tulvane;

namespace {

class CommUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::ResetForTests();
        Config::ResetForTests();
        CommUtil::SetHMACKey("key");
        // Must come after the reset above, which would otherwise drop the instance again.
        Singleton::Init<SessionData>();
    }
    void TearDown() override {
        Singleton::ResetForTests();
        CommUtil::ResetForTests();
    }
    platform::FakePlatform platform;
};

}  // namespace

TEST_F(CommUtilTest, SignatureIsTheDigestOfKeyAndText) {
    EXPECT_EQ(CommUtil::GenerateHMACFromString("abc"), platform::Md5::Hex("keyabc"));
    EXPECT_EQ(platform::Md5::Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // An object is signed through its JSON text, so the order of its members counts as well as
    // their values.
    const Value block = Value::BagOf({{"userId", "u"}, {"params", Value::BagOf({{"a", 1}})}});
    EXPECT_EQ(CommUtil::GenerateHMACFromObject(block),
              platform::Md5::Hex("key" + CompatibilityUtil::JSONEncode(block)));
    // The signature covers the parameters.
    const Value other = Value::BagOf({{"userId", "u"}, {"params", Value::BagOf({{"a", 2}})}});
    EXPECT_NE(CommUtil::GenerateHMACFromObject(block), CommUtil::GenerateHMACFromObject(other));
}

TEST_F(CommUtilTest, SigningWithoutAKeyIsAnError) {
    // Drops the key that SetUp had set.
    CommUtil::ResetForTests();
    ErrorManager::Get().setDevMode(false);
    CommUtil::GenerateHMACFromString("x");
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

TEST_F(CommUtilTest, EscapeTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The input is UTF-8, the output follows UTF-16 units: a unit up to FF becomes % and two
    // digits, a larger one %u and four. For U+1F600, F600 remains after taking off 10000; its
    // upper ten bits give D800 + 3D and its lower ten DC00 + 200.
    const Case cases[] = {
        {"AZaz09@*_+-./", "AZaz09@*_+-./"},
        {"a b", "a%20b"},
        {"{\"x\":1}", "%7B%22x%22%3A1%7D"},
        {"\xC3\xA9", "%E9"},                   // U+00E9
        {"\xE2\x82\xAC", "%u20AC"},            // U+20AC
        {"\xF0\x9F\x98\x80", "%uD83D%uDE00"},  // U+1F600 as its UTF-16 pair
        {"\xFF", "%FF"},                       // a stray byte stands for itself
    };
    for (const auto& c : cases) EXPECT_EQ(CommUtil::Escape(c.in), c.out) << c.in;
}

TEST_F(CommUtilTest, LaunchLinkWritesTheClockIntoTheCallersMap) {
    SessionData::Get().setParam("link_path", "https://x.example/play");
    SessionData::Get().setCurrentTimeStamp(1000);
    const Value data = Value::BagOf({{"gift", 5}});
    const std::string link = CommUtil::CreateLaunchVarLink(data);
    EXPECT_EQ(data["timeStamp"], Value(1000));
    // timeStamp stands last because it was added to the bag after gift.
    const std::string json = "{\"gift\":5,\"timeStamp\":1000}";
    // The signature is made over the plain JSON, not its escaped form, so a reader must unescape
    // before checking.
    EXPECT_EQ(link, "https://x.example/play?fl=1&fld=" + CommUtil::Escape(json) +
                        "&flh=" + CommUtil::GenerateHMACFromString(json));
    EXPECT_EQ(
        CommUtil::GetFromLaunchLink(Value(json), CommUtil::GenerateHMACFromString(json))["gift"],
        Value(5));
    // A signature that does not match yields null and a diagnostic line instead of the data.
    EXPECT_TRUE(CommUtil::GetFromLaunchLink(Value(json), "bad").isNull());
    EXPECT_TRUE(platform.diagnostics.contains("failed check!"));
}
