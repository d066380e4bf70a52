/*
 * Drives FileUtilNative over a FileStore in a temporary folder. A synchronous call does its work
 * before it returns, so its effects are checked at once; an asynchronous one hands the work to the
 * store's worker, and its callback arrives only when the test turns frames through settle, which
 * watches the shared done flag. WorkerGate blocks the worker so that a test can look at the state
 * in between. The fixture installs the store for the length of one test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/native/FileUtilNative.h"
#include "framework/native/ImageCodec.h"
#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"

using namespace tulvane;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

class FileUtilNativeTest : public ::testing::Test {
protected:
    // The singletons are dropped first, so that FileUtilNative::Get starts afresh for this test,
    // and the store is installed before a test body can use it.
    FileUtilNativeTest() {
        Singleton::ResetForTests();
        platform::FileStore::Install(&store);
    }
    // This body runs before the members are destroyed, so the installed pointer is cleared while
    // the store still exists.
    ~FileUtilNativeTest() override {
        Singleton::ResetForTests();
        platform::FileStore::Install(nullptr);
    }

    FileUtilNative& files() { return FileUtilNative::Get(); }
    // Turns until the worker's completions have come back.
    void settle() {
        // Gives up after 200 rounds with a 2 ms wait in each, about 400 ms in all: a callback that
        // never comes leaves done false for the test to report instead of hanging it.
        for (int i = 0; i < 200 && !done; ++i) {
            platform.completions.waitFor(std::chrono::milliseconds(2));
            platform.frame();
        }
    }
    bool traced(const std::string& part) const {
        for (const auto& line : platform.diagnostics.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    platform::FakePlatform platform;
    tulvane::testing::TempFolder temp;
    // Declared after platform and temp, which its constructor uses; members are destroyed in
    // reverse, so the store goes before both.
    platform::FileStore store{temp / "storage", temp / "bundle", platform.completions};
    // Ends settle when true. A test that waits several times sets it back to false before the next
    // call, else settle returns at once.
    bool done = false;
    std::string failure;
};

TEST_F(FileUtilNativeTest, SavesReadsAndDeletesInStorage) {
    files().saveTextFile("notes/a.txt", "hello", true, [&] { done = true; });
    settle();
    ASSERT_TRUE(done);
    EXPECT_TRUE(files().exists("notes/a.txt"));
    EXPECT_EQ(files().readTextFile("notes/a.txt"), "hello");

    done = false;
    FileUtilNative::Bytes seen;
    // The returned bytes are empty until the read completes; they are then filled, and the
    // callback is handed the same bytes.
    const auto bytes =
        files().readBinaryFile("notes/a.txt", true, [&](const FileUtilNative::Bytes& b) {
            seen = b;
            done = true;
        });
    EXPECT_TRUE(bytes->empty());
    settle();
    EXPECT_EQ(*bytes, "hello");
    EXPECT_EQ(seen, bytes);

    done = false;
    files().deleteTextFile("notes/a.txt", true, [&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(temp.has("storage/notes/a.txt"));
}

TEST_F(FileUtilNativeTest, ExistingFileWithoutOverwriteIsLeftAlone) {
    temp.put("storage/a.txt", "old");
    // The last argument forbids overwriting: the old text stays and the callback is not called.
    // The later call leaves it at its default, which overwrites.
    files().saveTextFile(
        "a.txt", "new", false, [&] { done = true; }, FileUtilNative::DIR_APP_STORAGE, false);
    EXPECT_FALSE(done);
    EXPECT_EQ(temp.get("storage/a.txt"), "old");
    files().saveTextFile("a.txt", "new", false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(temp.get("storage/a.txt"), "new");
}

TEST_F(FileUtilNativeTest, CallbacksThatDoNotCome) {
    temp.put("storage/a.txt", "x");
    // A synchronous delete does not call back.
    files().deleteTextFile("a.txt", false, [&] { done = true; });
    EXPECT_FALSE(temp.has("storage/a.txt"));
    // A missing file is not read.
    const auto bytes = files().readBinaryFile("missing.txt", false,
                                              [&](const FileUtilNative::Bytes&) { done = true; });
    EXPECT_TRUE(bytes->empty());
    EXPECT_EQ(files().readTextFile("missing.txt"), "");
    EXPECT_FALSE(done);
}

TEST_F(FileUtilNativeTest, OnlyTheApplicationsOwnFoldersAreServed) {
    temp.put("bundle/asset/a.txt", "shipped");
    EXPECT_EQ(files().readTextFile("asset/a.txt", FileUtilNative::DIR_APP), "shipped");

    struct Case {
        const char* name;
        FileUtilNative::BaseDirectory directory;
    };
    // The refusals have two grounds: a base directory that is not served, or a path that leads out
    // of the served one. The last entry has a proper path in the bundle, which can be read but not
    // written.
    const Case refused[] = {{"a.txt", FileUtilNative::DIR_USER},
                            {"a.txt", FileUtilNative::DIR_DESKTOP},
                            {"a.txt", FileUtilNative::DIR_DOCUMENTS},
                            {"a.txt", FileUtilNative::DIR_CACHE},
                            {"../a.txt", FileUtilNative::DIR_APP_STORAGE},
                            {"/tmp/a.txt", FileUtilNative::DIR_APP_STORAGE},
                            {"asset/a.txt", FileUtilNative::DIR_APP}};  // read-only
    for (const Case& c : refused) {
        failure.clear();
        files().saveBinaryFile(
            c.name, "x", false, [&] { done = true; }, c.directory, true,
            [&](const std::string& reason) { failure = reason; });
        EXPECT_FALSE(done) << c.name;
        EXPECT_FALSE(failure.empty()) << c.name;
    }
    EXPECT_TRUE(traced(": could not write file to local device"));
    EXPECT_EQ(temp.get("bundle/asset/a.txt"), "shipped");
}

// Holds the store's worker in a job until released, so that a test can look at what
// an asynchronous call did before the worker got to it.
class WorkerGate {
public:
    explicit WorkerGate(platform::FileStore& store) {
        // The job occupies the worker and waits on the future, so jobs queued later stay behind
        // it. A shared future can be copied, which keeps the lambda copyable.
        store.writeAsync(
            platform::Folder::Storage, "gate.txt",
            platform::FileStore::Maker(
                [opened = opened_.get_future().share()]() -> platform::FileResult<std::string> {
                    opened.wait();
                    return std::string("gate");
                }),
            [](platform::FileStatus) {});
    }
    ~WorkerGate() { open(); }
    void open() {
        // A promise accepts one value and throws on a second, and the destructor calls open again
        // after a test has done so.
        if (!isOpen_) opened_.set_value();
        isOpen_ = true;
    }

private:
    std::promise<void> opened_;
    // A plain bool is enough: where another thread opens the gate, that thread is joined before
    // the gate is destroyed.
    bool isOpen_ = false;
};

TEST_F(FileUtilNativeTest, AsyncImageSaveEncodesOffTheCallOnItsOwnCopy) {
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    Bitmap image(2, 1, pixels);
    // Forgets threads recorded by earlier encodes, so the list counted below holds this save
    // alone.
    ImageCodec::ResetForTests();
    WorkerGate gate(store);
    files().saveImageFile("img/a.png", image, true, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(ImageCodec::EncodersForTests().empty()) << "encoded inside the call";
    EXPECT_FALSE(temp.has("storage/img/a.png"));
    // The caller may make a texture of it and free the pixels at once.
    image.dispose();
    gate.open();
    settle();
    ASSERT_TRUE(done);
    const auto encoders = ImageCodec::EncodersForTests();
    ASSERT_EQ(encoders.size(), 1u);
    EXPECT_NE(encoders[0], std::this_thread::get_id());
    // Compared with the vector, for the bitmap was disposed before the worker encoded: the save
    // must have taken its own copy.
    EXPECT_EQ(ImageCodec::Decode(temp.get("storage/img/a.png"))->pixels(), pixels);
}

// A synchronous save of a file that an earlier asynchronous save is still writing is
// not overtaken by it: the file ends with the newer bytes.
TEST_F(FileUtilNativeTest, ASynchronousSaveComesAfterTheAsynchronousOnesBeforeIt) {
    WorkerGate gate(store);
    files().saveTextFile("notes/a.txt", "older", true, [&] { done = true; });
    // The worker goes on only once the synchronous save has had every chance to go
    // first.
    std::thread opener([&gate] {
        // If the synchronous save waits for the older one, the test's own thread is held inside
        // it, so the gate must be opened from another.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.open();
    });
    bool saved = false;
    files().saveTextFile("notes/a.txt", "newer", false, [&] { saved = true; });
    opener.join();
    EXPECT_TRUE(saved);
    settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(temp.get("storage/notes/a.txt"), "newer");
}

TEST_F(FileUtilNativeTest, AsyncFailuresComeOnALaterTurn) {
    // A folder that links to itself cannot be looked into: the existence check fails.
    std::filesystem::create_directories(temp / "storage");
    std::filesystem::create_directory_symlink(temp / "storage/loop", temp / "storage/loop");
    Bitmap disposed(1, 1, {1, 2, 3, 4});
    disposed.dispose();
    struct Case {
        const char* what;
        std::function<void(FileUtilNative&, const FileUtilNative::FailCallback&)> start;
    };
    const auto read = [](const char* name, FileUtilNative::BaseDirectory directory) {
        // Captures by copy, since the returned function runs after read's arguments are gone. The
        // success callback is left empty: only the failure counts here.
        return [=](FileUtilNative& files, const FileUtilNative::FailCallback& failed) {
            files.readBinaryFile(name, true, {}, directory, failed);
        };
    };
    const Case cases[] = {
        {"read of a refused folder", read("a.txt", FileUtilNative::DIR_USER)},
        {"read of a refused path", read("../a.txt", FileUtilNative::DIR_APP_STORAGE)},
        {"read of a missing file", read("missing.txt", FileUtilNative::DIR_APP_STORAGE)},
        {"read whose check fails", read("loop/a.txt", FileUtilNative::DIR_APP_STORAGE)},
        {"save into a refused folder",
         [](FileUtilNative& files, const FileUtilNative::FailCallback& failed) {
             files.saveBinaryFile("a.txt", "x", true, {}, FileUtilNative::DIR_DESKTOP, true,
                                  failed);
         }},
        {"save whose check fails",
         [](FileUtilNative& files, const FileUtilNative::FailCallback& failed) {
             files.saveBinaryFile("loop/a.txt", "x", true, {}, FileUtilNative::DIR_APP_STORAGE,
                                  true, failed);
         }},
        {"save of a disposed image",
         [&](FileUtilNative& files, const FileUtilNative::FailCallback& failed) {
             files.saveImageFile("img/a.png", disposed, true, {}, FileUtilNative::DIR_APP_STORAGE,
                                 true, failed);
         }},
    };
    for (const Case& c : cases) {
        failure.clear();
        done = false;
        c.start(files(), [&](const std::string& reason) {
            failure = reason;
            done = true;
        });
        // A refused folder could be reported at once, yet its callback too must wait for a later
        // turn, as it does for work that reaches the worker.
        EXPECT_FALSE(done) << c.what << ": called back inside the call";
        settle();
        EXPECT_TRUE(done) << c.what;
        EXPECT_FALSE(failure.empty()) << c.what;
    }
    EXPECT_FALSE(temp.has("storage/img/a.png"));
}

TEST_F(FileUtilNativeTest, AttemptsGoToTheClassChannel) {
    files().readTextFile("missing.txt");
    // Diagnostic lines add up over the test, so the silent case has to be tried before the channel
    // is switched on.
    EXPECT_FALSE(traced("Attempting to read:missing.txt"));
    Debug::Get().setEnabled("FileUtilNative");
    files().readTextFile("missing.txt");
    EXPECT_TRUE(traced("[FileUtilNative] Attempting to read:missing.txt"));
    EXPECT_TRUE(traced("[FileUtilNative] File Doesn't Exist: Aborting!"));
}

}  // namespace
