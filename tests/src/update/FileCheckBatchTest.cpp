// How a pass of many small files runs on the frames: the files it delivers in one frame, the
// record written once a frame, and what a crash at any write leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/scene/Director.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;
using tern::FileUtils;

// Each write that replaces a file, counted in the moment before its rename; the record's writes
// are told apart by their temporary file beside the record. The list and the files' batches are
// stored on workers of their own, so two renames may be counted at once.
struct Writes {
    static inline std::string writable;
    static inline std::atomic<int> all = 0;
    static inline std::atomic<int> record = 0;
    static inline int killAt = 0;
    static inline std::function<void()> atEach;
    static void count() {
        const int write = ++all;
        if (atEach) atEach();
        for (const auto& entry : std::filesystem::directory_iterator(writable)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("localfilelist.plist.tmp-", 0) == 0) ++record;
        }
        if (write == killAt) raise(SIGKILL);
    }
};

class FileCheckBatches : public UpdateFixture {
  protected:
    FileCheckBatches() {
        Writes::writable = writable;
        Writes::all = Writes::record = Writes::killAt = 0;
        FileUtils::setBeforeRenameForTesting(&Writes::count);
    }
    ~FileCheckBatches() override {
        FileUtils::setBeforeRenameForTesting(nullptr);
        Writes::atEach = nullptr;
        tern::Director::shared()->setDeliveryBudget(tern::Director::kDefaultDeliveryBudget);
        FileCheck::instance()->init();
    }

    void publishFiles(int files) {
        for (int i = 0; i < files; ++i) {
            std::string name = "many/" + std::to_string(i) + ".txt";
            publish(name, "body of " + name);
        }
        writeLists();
    }

    // Runs frames alone (nothing delivered between them) until the pass ends or `limit` frames
    // have run; the frames run.
    int framesOfPass(int limit, const std::function<void()>& atFrameEnd = {}) {
        startPass();
        int frames = 0;
        while (listener->finished == 0 && frames < limit) {
            testing_support::runFrames(1);
            ++frames;
            if (atFrameEnd) atFrameEnd();
            // A frame that had nothing to wait for leaves the next outcome to the next frame.
            tern::mainthread::waitForPending(std::chrono::milliseconds(20));
        }
        return frames;
    }

    // The temporary files in the writable directory, at any depth.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(writable)) {
            if (FileUtils::isTemporaryName(entry.path().filename().string())) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // Every name the record on the disk lists is stored with that MD5.
    void expectRecordMatchesStoredFiles() {
        for (const auto& [name, md5] : storedRecord()) {
            std::optional<std::string> bytes = stored(name);
            ASSERT_TRUE(bytes) << name << " is recorded but not stored";
            EXPECT_EQ(update::md5Text(*bytes), md5) << name;
        }
    }
};

TEST_F(FileCheckBatches, WithARaisedBudgetFiftyFilesArriveInAHandfulOfFramesAndOneRecordWrite) {
    publishFiles(50);
    tern::Director::shared()->setDeliveryBudget(std::chrono::seconds(60));
    int frames = framesOfPass(200);
    ASSERT_EQ(listener->finished, 1);
    EXPECT_LE(frames, 3);
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(listener->oneFinished, 50);
    EXPECT_EQ(storedRecord(), serverList);
    expectRecordMatchesStoredFiles();
    // The record is written once a frame at most, and at the end of the pass.
    EXPECT_GE(Writes::record.load(), 1);
    EXPECT_LE(Writes::record.load(), frames + 1);
}

TEST_F(FileCheckBatches, TheRecordAtEveryFrameEndListsOnlyFilesStoredWithThoseMd5s) {
    publishFiles(30);
    // No waiting within a frame: each frame delivers what arrived before it.
    tern::Director::shared()->setDeliveryBudget(std::chrono::microseconds(0));
    size_t partialRecords = 0;
    int frames = framesOfPass(2000, [&] {
        expectRecordMatchesStoredFiles();
        size_t listed = storedRecord().size();
        if (listed > 0 && listed < serverList.size()) ++partialRecords;
    });
    ASSERT_EQ(listener->finished, 1);
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_GT(partialRecords, 0u) << "the record was never seen part way";
    EXPECT_LE(Writes::record.load(), frames + 1);
}

TEST_F(FileCheckBatches, TheSkipLoopStartsTheDownloadItMeetsInTheSameStep) {
    // In list order: unchanged, changed, unchanged.
    package("a.txt", "a");
    publish("a.txt", "a");
    publish("b.txt", "changed");
    package("c.txt", "c");
    publish("c.txt", "c");
    writeLists();
    tern::Director::shared()->setDeliveryBudget(std::chrono::seconds(60));
    int frames = framesOfPass(200);
    ASSERT_EQ(listener->finished, 1);
    EXPECT_EQ(stored("b.txt"), "changed");
    EXPECT_EQ(fileRequests("a.txt") + fileRequests("c.txt"), 0);
    // Had the skip stopped at b.txt until the next step, the pass would need a second frame.
    EXPECT_EQ(frames, 1);
}

// The files are put in place and recorded off the frame: while a batch's rename is held up the
// frames go on, and checkFinish waits until the batch is done and the record lists every file.
TEST_F(FileCheckBatches, FramesGoOnWhileABatchIsStoredAndTheEndWaitsForIt) {
    publishFiles(20);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex gate;
    std::condition_variable changed;
    bool holding = false;
    bool held = false;
    std::atomic<bool> renamedOnTheFrame{false};
    Writes::atEach = [&] {
        if (std::this_thread::get_id() == mainThread) {
            renamedOnTheFrame = true;
            return;
        }
        std::unique_lock<std::mutex> lock(gate);
        if (!holding) return;
        held = true;
        changed.notify_all();
        changed.wait_for(lock, 60s, [&] { return !holding; });
    };
    auto heldNow = [&] {
        std::lock_guard<std::mutex> lock(gate);
        return held;
    };
    startPass();
    // Held from the first rename on a worker once a file was taken: a batch's, or the list's, which
    // is stored beside the files.
    ASSERT_TRUE(runUntil([&] { return listener->oneFinished > 0; }, 30s));
    {
        std::lock_guard<std::mutex> lock(gate);
        holding = true;
    }
    ASSERT_TRUE(runUntil([&] { return heldNow() || renamedOnTheFrame; }, 30s))
        << "no batch was stored";
    ASSERT_FALSE(renamedOnTheFrame) << "a rename ran on the main thread";
    testing_support::runFrames(10);
    EXPECT_EQ(listener->finished, 0) << "the pass ended before its files were in place";
    {
        std::lock_guard<std::mutex> lock(gate);
        holding = false;
    }
    changed.notify_all();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }, 30s));
    Writes::atEach = nullptr;
    EXPECT_FALSE(renamedOnTheFrame) << "a rename ran on the main thread";
    EXPECT_EQ(listener->finished, 1);
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(storedRecord(), serverList);
    expectRecordMatchesStoredFiles();
}

// A child process runs the pass and is killed at its n-th write (the list, its MD5, each file,
// each record); the next start must find a record that names only stored, verified files, and
// must finish the update.
TEST_F(FileCheckBatches, AProcessKilledAtAnyWriteLeavesOnlyVerifiedFilesRecorded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kFiles = 4;
    publishFiles(kFiles);
    // The list, its MD5, the files and at least one record.
    for (int killAt = 1; killAt <= kFiles + 3; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        for (const auto& entry : std::filesystem::directory_iterator(writable)) {
            if (entry.path().filename() != ".keep") std::filesystem::remove_all(entry.path());
        }
        EXPECT_EXIT(
            {
                Writes::all = 0;
                Writes::killAt = killAt;
                runPass();
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        expectRecordMatchesStoredFiles();

        Writes::killAt = 0;
        ASSERT_TRUE(runPass());
        EXPECT_EQ(listener->failed, 0);
        EXPECT_EQ(storedRecord(), serverList);
        for (const auto& [name, md5] : serverList) EXPECT_EQ(update::md5Text(*stored(name)), md5);
    }
}

// A recorded file is replaced only once the record on the disk has stopped naming its old bytes:
// at every rename of the pass (files and record alike) the record on the disk lists only files
// stored with its MD5s, so a crash there cannot leave a name recorded over other bytes.
TEST_F(FileCheckBatches, ARecordedFileIsReplacedOnlyAfterTheRecordOnTheDiskDropsItsName) {
    publish("kept.txt", "kept");
    publish("Res/replaced.txt", "first");
    writeLists();
    ASSERT_TRUE(runPass());
    ASSERT_EQ(storedRecord(), serverList);

    publish("Res/replaced.txt", "second, larger");
    publish("added.txt", "added");
    writeLists();
    int renames = 0;
    bool seenWithout = false;
    Writes::atEach = [&] {
        ++renames;
        expectRecordMatchesStoredFiles();
        std::map<std::string, std::string> record = storedRecord();
        seenWithout =
            seenWithout || (record.count("kept.txt") && !record.count("Res/replaced.txt"));
    };
    ASSERT_TRUE(runPass());
    Writes::atEach = nullptr;
    EXPECT_GT(renames, 0);
    EXPECT_TRUE(seenWithout) << "the record never went without the replaced name";
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(stored("Res/replaced.txt"), "second, larger");
    expectRecordMatchesStoredFiles();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A body that does not match its listed MD5 reached the disk only under a temporary name; that
// file goes at once, and the stored copy and the record stay as they were.
TEST_F(FileCheckBatches, ABodyRefusedOnItsMd5LeavesNothingBehind) {
    publish("big.bin", std::string(3 * 1024 * 1024, 'a'));
    writeLists();
    ASSERT_TRUE(runPass());
    const std::map<std::string, std::string> before = storedRecord();
    ASSERT_EQ(before, serverList);

    // Listed as one body, served as another.
    publish("big.bin", std::string(3 * 1024 * 1024, 'b'), update::md5Text("what was listed"));
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 1);
    EXPECT_EQ(fileRequests("big.bin"), 2);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(storedRecord(), before);
    EXPECT_EQ(stored("big.bin"), std::string(3 * 1024 * 1024, 'a'));
}

// Only the list itself is held in memory: a resource whose name merely holds "filelist" is
// streamed and verified like any other file.
TEST_F(FileCheckBatches, AResourceNamedLikeTheListIsStoredLikeAnyOtherFile) {
    publish("Res/filelist-notes.txt", "notes");
    publish("other.txt", "other");
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(stored("Res/filelist-notes.txt"), "notes");
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// init() while a body arrives (a game restart) leaves no part of it behind.
TEST_F(FileCheckBatches, ARestartWhileABodyArrivesRemovesItsTemporaryFile) {
    publish("slow.bin", std::string(64 * 1024, 's'));
    writeLists();
    server->serve("/base/slow.bin", std::string(64 * 1024, 's'));
    server->trickleBody("/base/slow.bin", 1024, std::chrono::milliseconds(20));
    startPass();
    // The body's own temporary file: the list's store writes one of its own before the pass starts.
    auto arriving = [&] {
        std::vector<std::string> found = temporaries();
        std::error_code error;
        return found.size() == 1 &&
               std::filesystem::path(found.front()).filename().string().rfind("slow.bin.", 0) ==
                   0 &&
               std::filesystem::file_size(found.front(), error) > 0;
    };
    // The body arrives off the main thread, which hears nothing until its end: the directory is
    // looked at frame after frame, within a bounded time.
    ASSERT_TRUE(runUntil(arriving, 30s)) << "the body was not seen arriving in a temporary file";
    FileCheck::instance()->init();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_FALSE(stored("slow.bin"));
    EXPECT_EQ(storedRecord().count("slow.bin"), 0u);
}

// Told of each file as it arrives, reads one name through the engine's lookup.
class ReadingListener : public Listener {
  public:
    void checkOneFinish() override {
        Listener::checkOneFinish();
        if (oneFinished != 1) return;
        FileUtils::shared()->forgetCachedPath(name);
        read = FileUtils::shared()->readFile(name);
    }
    std::string name;
    std::optional<std::string> read;
};

// A file verified in this frame but not yet put in place is put there before a lookup names it:
// the lookup gives the new bytes, never the copy they replace.
TEST_F(FileCheckBatches, ALookupDuringThePassFindsTheFileJustVerified) {
    publish("a.txt", "old");
    writeLists();
    ASSERT_TRUE(runPass());
    publish("a.txt", "new");
    publishFiles(3);  // listed after a.txt, so the pass goes on past it
    tern::Retained<ReadingListener> reader(new ReadingListener());
    reader->release();
    reader->name = "a.txt";
    listener = tern::Retained<Listener>(reader.get());
    ASSERT_TRUE(runPass());
    EXPECT_EQ(reader->read, "new");
    EXPECT_EQ(storedRecord(), serverList);
}

}  // namespace
