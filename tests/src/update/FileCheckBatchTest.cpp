// How a pass of many small files runs on the frames: the files it delivers in one frame, the
// record written once a frame, and what a crash at any write leaves behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;
using tern::FileUtils;

// Each write that replaces a file, counted in the moment before its rename; the record's writes
// are told apart by their temporary file beside the record.
struct Writes {
    static inline std::string writable;
    static inline int all = 0;
    static inline int record = 0;
    static inline int killAt = 0;
    static void count() {
        ++all;
        for (const auto& entry : std::filesystem::directory_iterator(writable)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("localfilelist.plist.tmp-", 0) == 0) ++record;
        }
        if (all == killAt) raise(SIGKILL);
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
    EXPECT_GE(Writes::record, 1);
    EXPECT_LE(Writes::record, frames + 1);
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
    EXPECT_LE(Writes::record, frames + 1);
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

}  // namespace
