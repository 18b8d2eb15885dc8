// The server's list on its way into a pass: the frame that receives it neither parses nor stores
// it; both are done off the frame, and init() meanwhile drops what they would have led to.
#include <gtest/gtest.h>

#include "engine/base/Worker.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;

class ListArrival : public UpdateFixture {
  protected:
    // Starts a pass and runs the main thread until the list's answer has been handled by the
    // frame that received it: the pass has its list then, or work on it is still off the frame.
    void receiveList() {
        package("a.txt", "old");
        publish("a.txt", "a");
        publish("b.txt", "b");
        writeLists();
        startPass();
        FileCheck* check = FileCheck::instance();
        ASSERT_TRUE(testing_support::pumpMainThreadUntil(
            [&] { return fileRequests("filelist.plist") > 0; }));
        // The version reply waited for the record's parse, so nothing else is off the frame now.
        ASSERT_TRUE(testing_support::pumpMainThreadUntil([&] {
            return tern::worker::undelivered() > 0 || check->getCount() > 0 ||
                   listener->finished + listener->failed > 0;
        }));
    }
};

TEST_F(ListArrival, TheFrameThatReceivesTheListNeitherParsesNorStoresIt) {
    receiveList();
    FileCheck* check = FileCheck::instance();
    EXPECT_GT(tern::worker::undelivered(), 0u);
    EXPECT_EQ(check->getCount(), 0);
    EXPECT_FALSE(stored("filelist.plist"));
    EXPECT_FALSE(stored("filelistmd5.txt"));
    EXPECT_FALSE(check->remoteIsNew("a.txt"));

    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(listener->oneFinished, 2);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(stored("b.txt"), "b");
    EXPECT_EQ(stored("filelist.plist"), plist(serverList));
    EXPECT_EQ(stored("filelistmd5.txt"), update::md5Text(plist(serverList)));
    EXPECT_TRUE(check->remoteIsNew("a.txt"));
}

// init() while the received list is verified off the frame: nothing is told, fetched or stored
// for the dropped pass, and the next pass fetches the list again and runs as usual.
TEST_F(ListArrival, InitWhileTheListIsVerifiedDropsItsResult) {
    receiveList();
    FileCheck* check = FileCheck::instance();
    ASSERT_GT(tern::worker::undelivered(), 0u);
    check->init();
    check->addDelegate(listener.get());
    ASSERT_TRUE(runUntil([] { return tern::worker::undelivered() == 0; }));
    testing_support::runFrames(10);
    EXPECT_EQ(listener->finished + listener->oneFinished + listener->failed, 0);
    EXPECT_EQ(check->getCount(), 0);
    EXPECT_EQ(fileRequests("a.txt"), 0);
    EXPECT_FALSE(stored("filelist.plist"));
    EXPECT_FALSE(stored("filelistmd5.txt"));
    EXPECT_FALSE(check->remoteIsNew("a.txt"));

    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 2);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(stored("filelistmd5.txt"), update::md5Text(plist(serverList)));
    EXPECT_TRUE(check->remoteIsNew("a.txt"));
}

// check() while the received list is verified starts a pass of its own, which runs on the list
// stored before: its files come whole, not taken for the list that was being fetched.
TEST_F(ListArrival, CheckWhileTheListIsVerifiedStartsAPassOnTheStoredList) {
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    const std::map<std::string, std::string> first = serverList;

    publish("c.txt", "c");
    writeLists();
    startPass();
    FileCheck* check = FileCheck::instance();
    ASSERT_TRUE(
        testing_support::pumpMainThreadUntil([&] { return fileRequests("filelist.plist") == 2; }));
    ASSERT_TRUE(testing_support::pumpMainThreadUntil([&] {
        return tern::worker::undelivered() > 0 || check->getCount() > 0 ||
               listener->finished + listener->failed > 0;
    }));
    ASSERT_GT(tern::worker::undelivered(), 0u);
    // The server goes back to the first list, and the record loses a.txt, which the next pass then
    // fetches.
    serverList = first;
    writeLists();
    scratch.write("writable/localfilelist.plist", plist({}));
    check->check();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(fileRequests("filelist.plist"), 2);
    EXPECT_EQ(fileRequests("a.txt"), 2);
    EXPECT_EQ(fileRequests("c.txt"), 0);
    EXPECT_EQ(storedRecord(), first);
    EXPECT_EQ(stored("filelistmd5.txt"), update::md5Text(plist(first)));
    EXPECT_EQ(stored("a.txt"), "a");
}

}  // namespace
