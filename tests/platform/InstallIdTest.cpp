/*
 * Checks the install id and the sign-in credential that DesktopApplication keeps as files in its
 * storage folder. Each is made on the first request, saved with owner-only rights and read back by
 * a later instance on the same folder. When saving fails, the instance goes on with the value it
 * made and the failure is traced. The storage directory is set before a value is asked for, here
 * always below a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Application.h"
#include "support/TempFolder.h"

using namespace tulvane::platform;

namespace {

// The Linux install id, read from and kept in a storage folder of the test's own.
class InstallId : public ::testing::Test {
protected:
    // Makes a new application for each call, so an id that comes back a second time was read from
    // the folder and not from memory.
    std::string idIn(const std::string& folder) {
        DesktopApplication app;
        app.setStorageDirectory(folder);
        return app.deviceIdentifier();
    }
    // The whole text must be 32 lowercase hex digits; an uppercase letter or a trailing newline
    // fails.
    static bool IsId(const std::string& id) {
        return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
    bool traced() const { return platform.diagnostics.contains("Install id not saved"); }

    FakePlatform platform;
    tulvane::testing::TempFolder temp;
};

}  // namespace

TEST_F(InstallId, IsMadeOnceAndKeptOwnerOnly) {
    // The test makes neither level of this path, so the id can be saved only if missing parent
    // folders are created too.
    const std::string folder = (temp / "deep/storage").string();
    const std::string id = idIn(folder);
    EXPECT_TRUE(IsId(id)) << id;
    EXPECT_EQ(temp.get("deep/storage/install-id"), id);
    struct stat info {};
    ASSERT_EQ(::stat((temp / "deep/storage/install-id").c_str(), &info), 0);
    // The mask drops the file type from st_mode and leaves the permission bits; 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The temporary name must be gone once the id is in place.
    EXPECT_FALSE(temp.has("deep/storage/install-id.tmp"));

    EXPECT_EQ(idIn(folder), id) << "a second run on the same folder";
    const std::string other = idIn((temp / "other").string());
    EXPECT_TRUE(IsId(other)) << other;
    EXPECT_NE(other, id) << "a fresh folder";
    EXPECT_FALSE(traced());
}

TEST_F(InstallId, ASavedTextThatIsNoIdIsReplaced) {
    // The length is right but z is no hex digit, so a check of the length alone would accept this
    // text.
    temp.put("store/install-id", std::string(32, 'z'));
    const std::string id = idIn((temp / "store").string());
    EXPECT_TRUE(IsId(id)) << id;
    EXPECT_EQ(temp.get("store/install-id"), id);
}

TEST_F(InstallId, AnUnsavedIdIsTracedAndKeptForTheRun) {
    struct Case {
        const char* name;
        const char* folder;
    };
    temp.put("file", "not a folder");
    temp.put("taken/install-id/inside", "a folder where the id goes");
    // Two ways for a save to fail: "file" is a plain file, so no folder can be made below it;
    // "taken/install-id" is a folder with something in it, so no file can take its name.
    const Case cases[] = {{"folder cannot be made", "file/storage"},
                          {"id cannot be put in place", "taken"}};
    for (const Case& c : cases) {
        // The cases share the fixture's diagnostics; without this the second case would also count
        // the first one's line.
        platform.diagnostics.clear();
        DesktopApplication app;
        app.setStorageDirectory((temp / c.folder).string());
        const std::string id = app.deviceIdentifier();
        EXPECT_TRUE(IsId(id)) << c.name << ": " << id;
        // The folder holds no id to read back, so the second call must answer from memory. It must
        // not trace again either: the count below stays at one line.
        EXPECT_EQ(app.deviceIdentifier(), id) << c.name;
        EXPECT_TRUE(traced()) << c.name;
        EXPECT_EQ(platform.diagnostics.lines.size(), 1u) << c.name;
    }
    // A save that fails at its last step still cleans up its temporary file.
    EXPECT_FALSE(temp.has("taken/install-id.tmp"));
}

// The guest account's sign-in secret: made once from the system's random source, kept
// owner-only beside the id, and never in a trace, even when it cannot be saved.
TEST_F(InstallId, TheSignInCredentialIsKeptBesideTheIdOwnerOnly) {
    const std::string folder = (temp / "storage").string();
    DesktopApplication app;
    app.setStorageDirectory(folder);
    const std::string credential = app.signInCredential();
    EXPECT_EQ(credential.size(), 64u);
    EXPECT_EQ(credential.find_first_not_of("0123456789abcdef"), std::string::npos) << credential;
    EXPECT_EQ(temp.get("storage/install-credential"), credential);
    struct stat info {};
    ASSERT_EQ(::stat((temp / "storage/install-credential").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(temp.has("storage/install-credential.tmp"));
    // The credential must not contain the id, so knowing the id gives away no part of it.
    EXPECT_EQ(credential.find(app.deviceIdentifier()), std::string::npos);

    DesktopApplication again;
    again.setStorageDirectory(folder);
    EXPECT_EQ(again.signInCredential(), credential) << "a second run on the same folder";
    DesktopApplication elsewhere;
    elsewhere.setStorageDirectory((temp / "other").string());
    EXPECT_NE(elsewhere.signInCredential(), credential);
    EXPECT_FALSE(traced());

    temp.put("file", "not a folder");
    DesktopApplication unsaved;
    unsaved.setStorageDirectory((temp / "file/storage").string());
    // Nothing can be stored below a plain file, so the same value on the next call shows that it
    // is held in the instance.
    const std::string kept = unsaved.signInCredential();
    EXPECT_EQ(unsaved.signInCredential(), kept);
    EXPECT_TRUE(platform.diagnostics.contains("Install credential not saved"));
    for (const std::string& line : platform.diagnostics.lines)
        EXPECT_EQ(line.find(kept), std::string::npos) << line;
}
