// Several file requests in flight at once: answers arrive in any order, yet the listeners, the
// index and the record take the files in list order, each verified before it is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/HttpClient.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;

constexpr int kRequestsAtOnce = 4;

// Holds back the server's answers for one path until the test opens it (or a bounded time passes,
// so that a failing test still ends).
class Gate {
  public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// What the listeners are told, with the checker's index at that moment.
class OrderListener : public Listener {
  public:
    void checkOneFinish() override { told.push_back("one " + index()); }
    void failWithError() override { told.push_back("failed " + index()); }
    void checkFinish() override { told.push_back("finished " + index()); }
    std::vector<std::string> told;

  private:
    static std::string index() { return std::to_string(FileCheck::instance()->getIndex()); }
};

class FileCheckParallel : public UpdateFixture {
  protected:
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    tern::Retained<OrderListener> order;

    FileCheckParallel() {
        parallelRequests = kRequestsAtOnce;
        order = tern::Retained<OrderListener>(new OrderListener());
        order->release();
    }
    ~FileCheckParallel() override {
        gate->open();
        FileCheck::instance()->init();
    }

    static std::string file(int i) { return "many/f" + std::to_string(i) + ".txt"; }

    // `files` files, the first of them answered only once the gate opens.
    void publishFiles(int files) {
        for (int i = 0; i < files; ++i) publish(file(i), "body of " + file(i));
        server->cutShortWhen("/base/" + file(0), [gate = gate](int, const std::string&) {
            gate->wait();
            return false;
        });
    }

    void startOrderedPass() {
        startPass();
        FileCheck::instance()->addDelegate(order.get());
    }

    // The first file's answer held back, and the other `files` asked for and answered beside it:
    // only the first is still in flight.
    bool laterFilesEnded(int files) {
        return runUntil([&] {
            for (int i = 0; i < files; ++i) {
                if (fileRequests(file(i)) != 1) return false;
            }
            return tern::HttpClient::shared().runningCount() == 1;
        });
    }

    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(writable)) {
            if (tern::FileUtils::isTemporaryName(entry.path().filename().string())) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
};

// The first answer comes last of its window; a body with a wrong MD5 is refused at its place.
TEST_F(FileCheckParallel, AnswersOutOfOrderAreTakenInListOrderAndEachIsVerified) {
    publishFiles(8);
    // Listed as one body, served as another.
    publish(file(5), "served body", update::md5Text("listed body"));
    writeLists();
    startOrderedPass();
    ASSERT_TRUE(laterFilesEnded(8));
    // What arrived after the first is held: nothing told, nothing stored, nothing recorded.
    EXPECT_EQ(order->told, std::vector<std::string>{});
    EXPECT_EQ(FileCheck::instance()->getIndex(), 0);
    EXPECT_LE(server->mostRequestsAtOnce(), kRequestsAtOnce);
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(stored(file(i))) << file(i);
    EXPECT_EQ(storedRecord(), (std::map<std::string, std::string>{}));

    gate->open();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(order->told, (std::vector<std::string>{"one 1", "one 2", "one 3", "one 4", "one 5",
                                                     "failed 5", "one 7", "one 8", "finished 8"}));
    std::map<std::string, std::string> expected = serverList;
    expected.erase(file(5));
    EXPECT_EQ(storedRecord(), expected);
    for (const auto& [name, md5] : expected) {
        EXPECT_EQ(stored(name).value_or(""), "body of " + name) << name;
    }
    EXPECT_FALSE(stored(file(5)));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_GE(server->mostRequestsAtOnce(), 2);
    EXPECT_LE(server->mostRequestsAtOnce(), kRequestsAtOnce);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fileRequests(file(i)), 1) << file(i);
}

// A restart with results held and a request in flight: their temporary files go, nothing is
// recorded, and no listener hears of them again.
TEST_F(FileCheckParallel, InitWithRequestsInFlightLeavesNothingBehind) {
    publishFiles(6);
    writeLists();
    startOrderedPass();
    ASSERT_TRUE(laterFilesEnded(6));
    ASSERT_GE(temporaries().size(), size_t(5));
    FileCheck::instance()->init();
    EXPECT_EQ(tern::HttpClient::shared().runningCount(), 0u);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    gate->open();
    // The held answer goes to a cancelled transfer.
    ASSERT_TRUE(server->waitForRequests("/base/" + file(0), 1, 5s));
    testing_support::runFrames(10);
    EXPECT_EQ(order->told, std::vector<std::string>{});
    EXPECT_EQ(storedRecord(), (std::map<std::string, std::string>{}));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(stored(file(i))) << file(i);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A new pass over a pass in flight starts its files afresh and finishes them all in order.
TEST_F(FileCheckParallel, ANewPassCancelsTheRequestsOfTheOldOne) {
    publishFiles(6);
    writeLists();
    startOrderedPass();
    ASSERT_TRUE(laterFilesEnded(6));
    FileCheck::instance()->check();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    gate->open();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(order->told, (std::vector<std::string>{"one 1", "one 2", "one 3", "one 4", "one 5",
                                                     "one 6", "finished 6"}));
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Behind a run of unchanged names too long to look through in one frame's budget, the window goes
// on filling in the next frames, without waiting for the file at the index.
TEST_F(FileCheckParallel, AWindowBehindALongRunOfUnchangedNamesFillsOverSeveralFrames) {
    publish("a/held.txt", "held body");
    server->cutShortWhen("/base/a/held.txt", [gate = gate](int, const std::string&) {
        gate->wait();
        return false;
    });
    const std::string unchanged = update::md5Text("packaged body");
    for (int i = 0; i < 100000; ++i) {
        const std::string name = "b/unchanged" + std::to_string(100000 + i);
        serverList[name] = staticList[name] = unchanged;
    }
    const std::vector<std::string> later = {"c/later0.txt", "c/later1.txt", "c/later2.txt"};
    for (const std::string& name : later) publish(name, "body of " + name);
    writeLists();
    startOrderedPass();
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(later.begin(), later.end(),
                           [&](const std::string& name) { return fileRequests(name) == 1; });
    })) << "the files behind the run were not asked for while the first was held";
    EXPECT_EQ(FileCheck::instance()->getIndex(), 0);
    gate->open();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(listener->failed, 0);
    for (const std::string& name : later) EXPECT_TRUE(stored(name)) << name;
    EXPECT_TRUE(stored("a/held.txt"));
}

}  // namespace
