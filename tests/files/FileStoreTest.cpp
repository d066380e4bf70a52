/*
 * Exercises the file store on real folders under a temporary directory, both through its direct
 * calls and through its queued ones. Queued work runs on a worker thread, which posts completions
 * to the platform's queue; callbacks run when a frame drains that queue on the test's thread. The
 * tests therefore either wait for a completion without draining, or turn the loop until the
 * callbacks have come. The later ones cover destruction with work still queued, an interrupted
 * write, competing writers and a failing write.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileStore.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"

using namespace tulvane::platform;
using tulvane::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    // Waits (briefly, bounded) for the worker to post, without draining.
    void waitForPosted() {
        // Gives up after 500 waits of at most 10 ms, about five seconds, and reports nothing; the
        // caller's next checks show whether the work was done.
        for (int i = 0; i < 500 && platform.completions.empty(); ++i)
            platform.completions.waitFor(10ms);
    }
    // Main-loop turns until the condition holds, waiting for the worker in between.
    void turnUntil(const std::function<bool()>& done) {
        // Gives no result either, so callers check what the callbacks left behind.
        if (done()) return;
        tulvane::testing::TurnLoop(platform).waitingAtMost(10ms, 10ms).until(done, 500);
    }

    FakePlatform platform;
    TempFolder temp;
    // Declared last so that it is destroyed first, while the completion queue and the folders it
    // uses still exist.
    FileStore store{temp / "storage", temp / "bundle", platform.completions};
};

TEST_F(FileStoreTest, SyncWriteReadSizeAndDelete) {
    ASSERT_TRUE(store.write(Folder::Storage, "xml/a.xml", "<a/>").ok());
    EXPECT_EQ(temp.get("storage/xml/a.xml"), "<a/>");
    EXPECT_TRUE(store.exists(Folder::Storage, "xml/a.xml").value());
    EXPECT_EQ(store.size(Folder::Storage, "xml/a.xml").value(), 4u);
    EXPECT_EQ(store.read(Folder::Storage, "xml/a.xml").value(), "<a/>");

    // Writing no bytes empties the file but does not remove it: its size is then 0, not NotFound.
    ASSERT_TRUE(store.write(Folder::Storage, "xml/a.xml", "").ok());
    EXPECT_EQ(store.size(Folder::Storage, "xml/a.xml").value(), 0u);

    ASSERT_TRUE(store.remove(Folder::Storage, "xml/a.xml").ok());
    EXPECT_FALSE(store.exists(Folder::Storage, "xml/a.xml").value());
    // Removing twice is an error the second time, not a silent success.
    EXPECT_EQ(store.remove(Folder::Storage, "xml/a.xml").error(), FileError::NotFound);
    EXPECT_EQ(store.read(Folder::Storage, "xml/a.xml").error(), FileError::NotFound);
    EXPECT_EQ(store.size(Folder::Storage, "xml/a.xml").error(), FileError::NotFound);
    EXPECT_EQ(store.read(Folder::Storage, "xml/a.xml").message(),
              "No file \"xml/a.xml\" in the storage folder");
}

TEST_F(FileStoreTest, FoldersAreNotFiles) {
    // This write also creates the "xml" folder that the next checks ask for as if it were a file.
    ASSERT_TRUE(store.write(Folder::Storage, "xml/a.xml", "x").ok());
    EXPECT_FALSE(store.exists(Folder::Storage, "xml").value());
    EXPECT_EQ(store.read(Folder::Storage, "xml").error(), FileError::NotFound);
    EXPECT_EQ(store.remove(Folder::Storage, "xml").error(), FileError::NotFound);
    // A path that runs through a file is answered with a plain false, not with an error.
    EXPECT_FALSE(store.exists(Folder::Storage, "xml/a.xml/deeper").value());
}

TEST_F(FileStoreTest, BundleIsReadableButReadOnly) {
    temp.put("bundle/asset/a.png", "png");
    EXPECT_EQ(store.read(Folder::Bundle, "asset/a.png").value(), "png");
    EXPECT_EQ(store.write(Folder::Bundle, "asset/a.png", "changed").error(), FileError::ReadOnly);
    EXPECT_EQ(store.remove(Folder::Bundle, "asset/a.png").error(), FileError::ReadOnly);
    EXPECT_EQ(temp.get("bundle/asset/a.png"), "png");
}

TEST_F(FileStoreTest, RefusedPathsTouchNothingOutsideTheFolder) {
    temp.put("outside.txt", "keep");
    temp.put("storage/inside.txt", "keep");
    // In turn: a step out of the folder, an absolute path, a climb hidden behind an empty segment,
    // a "." segment, and a name with the suffix of temporary files. The last two point at or
    // beside a file inside the folder and are refused all the same, so paths are not tidied up
    // first.
    for (const std::string path : {"../outside.txt", "/etc/passwd", "a//../../outside.txt",
                                   "./inside.txt", "inside.txt.tmp~"}) {
        SCOPED_TRACE(path);
        const std::string prefix = "Refused path \"" + path + "\" in the storage folder: ";
        EXPECT_EQ(store.exists(Folder::Storage, path).error(), FileError::Refused);
        EXPECT_EQ(store.size(Folder::Storage, path).error(), FileError::Refused);
        EXPECT_EQ(store.read(Folder::Storage, path).error(), FileError::Refused);
        const FileStatus written = store.write(Folder::Storage, path, "overwritten");
        EXPECT_EQ(written.error(), FileError::Refused);
        // Searching backwards from position 0 can only match at the start, so this is a "begins
        // with" test; the reason after the prefix differs from path to path.
        EXPECT_EQ(written.message().rfind(prefix, 0), 0u) << written.message();
        EXPECT_EQ(store.remove(Folder::Storage, path).error(), FileError::Refused);
    }
    EXPECT_EQ(temp.get("outside.txt"), "keep");
    EXPECT_EQ(temp.get("storage/inside.txt"), "keep");
    EXPECT_EQ(store.read(Folder::Bundle, "../storage/inside.txt").error(), FileError::Refused);
}

TEST_F(FileStoreTest, AsyncCallbacksRunOnlyWhenTheLoopDrains) {
    bool written = false;
    store.writeAsync(Folder::Storage, "a.txt", "bytes", [&](FileStatus s) { written = s.ok(); });
    // The completion now sits in the queue undrained, which is what lets the next two checks tell
    // finished work from a delivered callback.
    waitForPosted();
    EXPECT_FALSE(written);
    EXPECT_EQ(temp.get("storage/a.txt"), "bytes");  // done on the worker already
    platform.frame();
    EXPECT_TRUE(written);

    std::string read;
    store.readAsync(Folder::Storage, "a.txt", [&](FileResult<std::string> r) { read = r.value(); });
    waitForPosted();
    EXPECT_EQ(read, "");
    platform.frame();
    EXPECT_EQ(read, "bytes");
}

TEST_F(FileStoreTest, AMakerThatThrowsAnythingStillCallsBack) {
    std::vector<std::string> messages;
    const auto record = [&](FileStatus s) { messages.push_back(s.ok() ? "ok" : s.message()); };
    // An int carries no message, so the status falls back to "unknown error"; the runtime_error
    // below passes on its own text, "no". In both cases the exception must stay off the worker's
    // top level, where it would end the process.
    store.writeAsync(Folder::Storage, "a.png",
                     FileStore::Maker([]() -> FileResult<std::string> { throw 42; }), record);
    store.writeAsync(Folder::Storage, "b.png", FileStore::Maker([]() -> FileResult<std::string> {
                         throw std::runtime_error("no");
                     }),
                     record);
    turnUntil([&] { return messages.size() == 2; });
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Could not write \"a.png\" in the storage folder: unknown error",
                            "Could not write \"b.png\" in the storage folder: no"}));
}

TEST_F(FileStoreTest, AsyncOperationsCompleteInTheOrderAsked) {
    std::vector<std::string> events;
    auto status = [&](const char* name) {
        // The name is captured by value because this lambda outlives the call that made it; events
        // outlives them both.
        return [&events, name](FileStatus s) {
            events.push_back(name + std::string(s.ok() ? " ok" : " failed"));
        };
    };
    auto reader = [&](FileResult<std::string> r) {
        events.push_back("read " + (r.ok() ? r.value() : r.message()));
    };
    // The calls share one file so that a swap would show: the first read must see "2" and not "1",
    // and the second must miss the file. The refused path needs no disk work, yet its callback
    // still waits its turn as the sixth.
    store.writeAsync(Folder::Storage, "a.txt", "1", status("write 1"));
    store.writeAsync(Folder::Storage, "a.txt", "2", status("write 2"));
    store.readAsync(Folder::Storage, "a.txt", reader);
    store.removeAsync(Folder::Storage, "a.txt", status("remove"));
    store.readAsync(Folder::Storage, "a.txt", reader);
    store.readAsync(Folder::Storage, "../a.txt", reader);
    turnUntil([&] { return events.size() == 6; });
    EXPECT_EQ(events, (std::vector<std::string>{
                          "write 1 ok", "write 2 ok", "read 2", "remove ok",
                          "read No file \"a.txt\" in the storage folder",
                          "read Refused path \"../a.txt\" in the storage folder: it has a "
                          "\"..\" segment"}));
}

TEST_F(FileStoreTest, CallbacksOfADestroyedStoreAreDroppedButTheWorkIsDone) {
    auto own = std::make_unique<FileStore>(temp / "storage", temp / "bundle", platform.completions);
    bool called = false;
    own->writeAsync(Folder::Storage, "late.txt", "kept", [&](FileStatus) { called = true; });
    // No wait for the worker follows, so the destructor itself has to see the accepted write
    // through.
    own.reset();
    // Frames are run to give a leftover callback its chance to fire.
    platform.frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(temp.get("storage/late.txt"), "kept");
}

TEST_F(FileStoreTest, ReadsReturnEveryByteWhateverTheSize) {
    // Covers nothing, a single byte, a 4096-byte block, one byte more than 65536, and a size well
    // past that.
    for (const std::size_t size : {0ul, 1ul, 4096ul, 65537ul, 300000ul}) {
        std::string bytes(size, '\0');
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte
        // 4096 is 28672 + 16, which is 16 as a char. A block that was lost, doubled or swapped
        // would therefore show. The zero bytes also catch a read that stops at the first NUL.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        temp.put("storage/sized.bin", bytes);
        const auto read = store.read(Folder::Storage, "sized.bin");
        ASSERT_TRUE(read.ok()) << size;
        EXPECT_EQ(read.value(), bytes) << size;
        std::string async;
        bool done = false;
        store.readAsync(Folder::Storage, "sized.bin", [&](FileResult<std::string> r) {
            async = r.value();
            done = true;
        });
        turnUntil([&] { return done; });
        EXPECT_EQ(async, bytes) << size;
    }
}

// The program's own store posts its completions into the installed services' queue:
// it must be gone, its accepted writes done, before those services are.
TEST(DefaultFileStore, GoesWithItsServicesAfterFinishingItsWrites) {
    TempFolder temp;
    auto services = std::make_unique<FakePlatform>();
    // Set before the first use of the default store, whose writes are looked for under this
    // folder.
    services->application.setStorageDirectory(temp / "storage");
    for (int i = 0; i < 100; ++i)
        FileStore::Default().writeAsync(Folder::Storage, "f" + std::to_string(i) + ".txt", "x",
                                        [](FileStatus) {});
    // No frame has run, so the writes may still be queued here; tearing down the services has to
    // finish all 100 of them first.
    services.reset();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(temp.get("storage/f" + std::to_string(i) + ".txt"), "x");
}

TEST_F(FileStoreTest, CrashBeforeTheRenameLeavesTheOldFile) {
    ASSERT_TRUE(store.write(Folder::Storage, "manifest.xml", "old").ok());
    std::filesystem::path leftover;
    {
        // The process dies after the temporary file is on disk, before the rename.
        AtomicFileWriter interrupted(temp / "storage/manifest.xml");
        ASSERT_TRUE(interrupted.writeTemporary("new, never committed").ok());
        // Kept because the writer goes out of scope here without a commit, and the path is checked
        // again after the next write.
        leftover = interrupted.temporaryPath();
        EXPECT_TRUE(std::filesystem::exists(leftover));
    }
    // A leftover under the single temporary name of older stores is cleaned too.
    temp.put("storage/manifest.xml.tmp~", "older, never committed");
    EXPECT_EQ(store.read(Folder::Storage, "manifest.xml").value(), "old");

    // One completed write must leave neither temporary name behind, whichever scheme it came from.
    ASSERT_TRUE(store.write(Folder::Storage, "manifest.xml", "newer").ok());
    EXPECT_EQ(store.read(Folder::Storage, "manifest.xml").value(), "newer");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(temp.has("storage/manifest.xml.tmp~"));
}

// A synchronous write on one thread and the worker's, of the same file at the same
// time: each write is whole, the last rename wins, nothing is left behind.
TEST_F(FileStoreTest, WritersOfOneFileAtOnceNeverMixTheirBytes) {
    // The two contents differ in both letter and length, so a mixture equals neither: 100000 q's
    // followed by 100000 s's, for example, would be counted.
    const std::string synchronous(200000, 's');
    const std::string queued(100000, 'q');
    constexpr int kWrites = 40;
    // Atomic because the writer thread and the callbacks both add to it. queuedDone can be a plain
    // int, since its callbacks run in platform.frame() on this thread.
    std::atomic<int> failed{0};
    int queuedDone = 0;
    for (int i = 0; i < kWrites; ++i) {
        store.writeAsync(Folder::Storage, "save.bin", queued, [&](FileStatus status) {
            if (!status.ok()) ++failed;
            ++queuedDone;
        });
    }
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i)
            if (!store.write(Folder::Storage, "save.bin", synchronous).ok()) ++failed;
        writing = false;
    });
    int mixed = 0;
    while (writing || queuedDone < kWrites) {
        const auto read = store.read(Folder::Storage, "save.bin");
        // A failed read is not counted, as the file may not exist until the first rename.
        if (read.ok() && read.value() != synchronous && read.value() != queued) ++mixed;
        // Needed for the loop to end: without a frame no callback runs and queuedDone stays at 0.
        platform.frame();
    }
    writer.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(mixed, 0);
    const std::string last = store.read(Folder::Storage, "save.bin").value();
    // Either content may win, because the order of the last two renames is not fixed.
    EXPECT_TRUE(last == synchronous || last == queued);
    for (const auto& entry : std::filesystem::directory_iterator(temp / "storage"))
        EXPECT_EQ(entry.path().filename(), "save.bin");
}

TEST_F(FileStoreTest, FailedWriteSaysWhyAndLeavesNothingBehind) {
    ASSERT_TRUE(store.write(Folder::Storage, "a.xml", "file").ok());
    // a.xml is a file, so it cannot serve as the parent folder of b.xml and the write fails with
    // Io, not Refused: the path itself is well formed.
    const FileStatus status = store.write(Folder::Storage, "a.xml/b.xml", "x");
    EXPECT_EQ(status.error(), FileError::Io);
    EXPECT_EQ(status.message().rfind("Could not write \"a.xml/b.xml\" in the storage folder: ", 0),
              0u)
        << status.message();
    EXPECT_EQ(temp.get("storage/a.xml"), "file");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp / "storage")) {
        (void)entry;
        ++entries;
    }
    // Just a.xml, so the failed write left no temporary file or folder beside it.
    EXPECT_EQ(entries, 1u);
}

}  // namespace
