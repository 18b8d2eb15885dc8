// The update checker's pass against the fixture server: what it fetches, stores, records and
// redirects.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/base/Worker.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;
using tern::FileUtils;

class FileCheckPass : public UpdateFixture {};

TEST_F(FileCheckPass, AnEmptyListFinishesAtOnce) {
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->oneFinished, 0);
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(fileRequests("filelist.plist"), 1);
    EXPECT_EQ(FileCheck::instance()->getCount(), 0);
}

TEST_F(FileCheckPass, ChangedFilesAreStoredRecordedAndASecondStartFetchesNothing) {
    publish("scripts/main.lcp", "new main");
    publish("Res/ui/a.png", "new image");
    package("Res/ui/a.png", "old image");
    publish("plist/dbStr.plist", "db");
    writeLists();
    ASSERT_TRUE(runPass());

    EXPECT_EQ(stored("scripts/main.lcp"), "new main");
    EXPECT_EQ(stored("Res/ui/a.png"), "new image");
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(stored("filelistmd5.txt"), update::md5Text(plist(serverList)));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(listener->oneFinished, 3);
    // The lookup takes the updated copies from the writable directory.
    EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/ui/a.png"), writable + "Res/ui/a.png");

    // A second start against the same server: the stored list is reused, no file is asked for.
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 1);
    EXPECT_EQ(fileRequests("filelistmd5.txt"), 2);
    for (const auto& [name, md5] : serverList) EXPECT_EQ(fileRequests(name), 1) << name;
    EXPECT_EQ(listener->failed, 0);
}

TEST_F(FileCheckPass, TheDownloadTestComparesServerStoredAndPackagedEntries) {
    // Same as packaged: neither fetched nor redirected, even with an older download stored.
    package("Res/same.png", "same");
    publish("Res/same.png", "same");
    scratch.write("writable/Res/same.png", "older download");
    // Stored copy matches the server but not the package: reused from the writable directory.
    package("Res/kept.png", "packaged");
    publish("Res/kept.png", "downloaded before");
    scratch.write("writable/Res/kept.png", "downloaded before");
    tern::Retained<tern::Dictionary> record(tern::Dictionary::create());
    record->setObject(tern::String::create(update::md5Text("downloaded before")), "Res/kept.png");
    ASSERT_TRUE(tern::PropertyList::write(record.get(), writable + "localfilelist.plist"));
    writeLists();
    ASSERT_TRUE(runPass());

    EXPECT_EQ(fileRequests("Res/same.png"), 0);
    EXPECT_EQ(fileRequests("Res/kept.png"), 0);
    EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/same.png"), packaged + "Res/same.png");
    EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/kept.png"), writable + "Res/kept.png");
    EXPECT_EQ(stored("Res/kept.png"), "downloaded before");
}

TEST_F(FileCheckPass, AStaleStoredCopyIsDeletedWhenTheLookupRedirectsItsName) {
    publish("Res/b.png", "served");
    writeLists();
    ASSERT_TRUE(runPass());
    // The record no longer matches the server (a later publication): the stored copy is stale.
    publish("Res/b.png", "published later");
    writeLists();
    FileCheck* check = FileCheck::instance();
    check->init();
    check->setRootServerUrls({rootUrl()});
    server->delayAnswer("/base/Res/b.png", 5s);
    check->addDelegate(listener.get());
    listener->finished = 0;
    check->check();
    ASSERT_TRUE(runUntil([&] { return server->requestCount("/base/Res/b.png") == 2; }));
    EXPECT_TRUE(check->remoteIsNew("Res/b.png"));
    EXPECT_FALSE(stored("Res/b.png").has_value());
}

TEST_F(FileCheckPass, AnUnchangedListMd5ReusesTheStoredList) {
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    // The server's list changes but its announced MD5 does not: the stored list stands.
    scratch.write("served/base/filelist.plist", plist({{"b.txt", update::md5Text("b")}}));
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 1);
    EXPECT_EQ(fileRequests("b.txt"), 0);
}

// The record and the packaged list are parsed off the frame once the root server has answered.
// init() before their result is back drops it: nothing is told or fetched for the dropped pass,
// and the next pass runs as usual.
TEST_F(FileCheckPass, ListsStillBeingReadAreDroppedByInit) {
    package("a.txt", "old");
    publish("a.txt", "a");
    writeLists();
    // What a crash before a rename leaves; a pass whose lists are read removes it.
    scratch.write("writable/b.txt.tmp-Ab12Cd", "left by a crash");
    FileCheck* check = FileCheck::instance();
    check->init();
    check->setRootServerUrls({rootUrl()});
    check->addDelegate(listener.get());
    check->rootServerLoadOk(server->url("/base/"));
    // Delivered only on the main thread, which has not run since.
    EXPECT_GT(tern::worker::undelivered(), 0u);
    check->init();
    check->addDelegate(listener.get());
    ASSERT_TRUE(runUntil([] { return tern::worker::undelivered() == 0; }));
    testing_support::runFrames(10);
    EXPECT_EQ(listener->finished + listener->oneFinished + listener->failed, 0);
    EXPECT_EQ(fileRequests("filelist.plist"), 0);
    EXPECT_EQ(check->getCount(), 0);
    EXPECT_FALSE(check->remoteIsNew("a.txt"));
    EXPECT_TRUE(stored("b.txt.tmp-Ab12Cd"));

    ASSERT_TRUE(runPass());
    EXPECT_FALSE(stored("b.txt.tmp-Ab12Cd"));
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_TRUE(check->remoteIsNew("a.txt"));
}

TEST_F(FileCheckPass, TheSecondRootServerAnswersAndTheThirdIsNeverAsked) {
    publish("a.txt", "a");
    writeLists();
    server->serve("/third/server_zarv_a.php", server->url("/base/"));
    ASSERT_TRUE(runPass(
        {server->refusedUrl(kRootPath), rootUrl(), server->url("/third/server_zarv_a.php")}));
    EXPECT_EQ(server->requestCount(kRootPath), 1);
    EXPECT_EQ(server->requestCount("/third/server_zarv_a.php"), 0);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_STREQ(FileCheck::instance()->serverRoot(), server->url("/base/").c_str());
}

TEST_F(FileCheckPass, TheFileListFailsThreeTimesWithTwoRepeatsPerProcess) {
    publish("a.txt", "a");
    writeLists();
    server->serve("/base/filelist.plist", "gone", 500);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 3);
    EXPECT_EQ(listener->failed, 1);
    EXPECT_EQ(fileRequests("a.txt"), 0);
    // No repeats are left for a later pass in the same process.
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 4);
    EXPECT_EQ(URLDownload::fileListRetries(), 2);
}

// Each byte that a URL path cannot carry as it stands travels percent-encoded, and the file is
// stored under its listed name.
TEST_F(FileCheckPass, NamesWithBytesAPathCannotCarryAreFetchedAndStoredUnderTheirNames) {
    const char* names[] = {"Res/my file.png",     "Res/100%.txt",
                           "Res/what?.txt",       "Res/a#b.txt",
                           "Res/caf\xC3\xA9.txt", "Res/dir with space/x.txt",
                           "Res/%41.txt",         "Res/plain-name_1.0~x.txt"};
    for (const char* name : names) publish(name, std::string("contents of ") + name);
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 0);
    for (const char* name : names) {
        EXPECT_EQ(fileRequests(name), 1) << name;
        EXPECT_EQ(stored(name), std::string("contents of ") + name) << name;
        EXPECT_EQ(storedRecord().count(name), 1u) << name;
    }
    // "%41" was not taken for the "A" it would stand for.
    EXPECT_FALSE(stored("Res/A.txt").has_value());
}

TEST_F(FileCheckPass, OnDemandFilesAreLeftOutOfTheStartCheck) {
    publish("dymcard.png", "card");
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("dymcard.png"), 0);
    EXPECT_EQ(FileCheck::instance()->getCount(), 0);
    EXPECT_EQ(stored("a.txt"), "a");
}

TEST_F(FileCheckPass, UnchangedEntriesAreSkippedWithinABudgetPerStep) {
    for (int i = 0; i < 2000; ++i) {
        std::string name = "same/" + std::to_string(i) + ".txt";
        package(name, name);
        publish(name, name);
    }
    writeLists();
    ASSERT_TRUE(runPass());
    // The last unchanged entry ends the list without a progress call of its own.
    EXPECT_EQ(listener->oneFinished, 1999);
    EXPECT_EQ(server->requestCount("/base/same/0.txt"), 0);
}

class FileCheckHd : public UpdateFixture {
  protected:
    FileCheckHd() : UpdateFixture(720, 1280) {}
};

TEST_F(FileCheckHd, TallScreensUseTheHdListsAndKeepTheLocalMd5Name) {
    EXPECT_EQ(suffix(), "-hd");
    publish("Res/bg-hd.png", "hd");
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist-hd.plist"), 1);
    EXPECT_EQ(fileRequests("filelistmd5-hd.txt"), 1);
    EXPECT_EQ(fileRequests("filelist.plist"), 0);
    EXPECT_TRUE(stored("filelistmd5.txt").has_value());
    EXPECT_FALSE(stored("filelistmd5-hd.txt").has_value());
    EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/bg.png"), writable + "Res/bg-hd.png");
}

class DownloadWithCallback : public UpdateFixture {
  protected:
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    DownloadWithCallback() {
        tern::lua::openEngineBindings(L);
        const char* script =
            "finished = {} function callDownloadFinished(requester, path) "
            "finished[#finished + 1] = path end";
        EXPECT_EQ(luaL_dostring(L, script), 0);
    }
    int finishedCount() {
        lua_getglobal(L, "finished");
        int count = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 1);
        return count;
    }
    std::string finishedPath(int i) {
        lua_getglobal(L, "finished");
        lua_rawgeti(L, -1, i);
        std::string path = lua_tostring(L, -1);
        lua_pop(L, 2);
        return path;
    }
};

TEST_F(DownloadWithCallback, TwoRequestersOfOneMissingFileShareOneEntry) {
    publish("dymcard.png", "card");
    writeLists();
    ASSERT_TRUE(runPass());
    tern::Retained<Listener> first(new Listener()), second(new Listener());
    first->release();
    second->release();
    server->delayAnswer("/base/dymcard.png", 200ms);
    FileCheck* check = FileCheck::instance();
    check->downloadWithCB(first.get(), "dymcard.png");
    check->downloadWithCB(second.get(), "dymcard.png");
    EXPECT_EQ(check->getCount(), 1);
    ASSERT_TRUE(runUntil([&] { return finishedCount() == 2; }));
    EXPECT_EQ(finishedPath(1), writable + "dymcard.png");
    EXPECT_EQ(finishedPath(2), writable + "dymcard.png");
    EXPECT_EQ(fileRequests("dymcard.png"), 1);
    EXPECT_EQ(stored("dymcard.png"), "card");
}

TEST_F(DownloadWithCallback, AnExistingFileIsAnsweredAtOnce) {
    package("Res/here.txt", "here");
    writeLists();
    ASSERT_TRUE(runPass());
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    FileCheck::instance()->downloadWithCB(requester.get(), "Res/here.txt");
    ASSERT_EQ(finishedCount(), 1);
    EXPECT_EQ(finishedPath(1), packaged + "Res/here.txt");
}

}  // namespace

namespace {

using namespace update_testing;

class RootServers : public UpdateFixture {};

TEST_F(RootServers, TheBuiltInThreeAskForTheAppVersionInFallbackOrder) {
    const std::vector<std::string>& urls = FileCheck::instance()->rootServerUrls();
    ASSERT_EQ(urls.size(), 3u);
    for (const std::string& url : urls) {
        EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
        const std::string tail = "/server_zarv_a.php?version=1.14";
        ASSERT_GT(url.size(), tail.size());
        EXPECT_EQ(url.substr(url.size() - tail.size()), tail) << url;
    }
    EXPECT_NE(urls[0], urls[1]);
    EXPECT_NE(urls[1], urls[2]);
}

TEST_F(RootServers, TheLaunchersPropertyReplacesThem) {
    JNIEnv* env = testing_support::startJvm();
    jclass system = env->FindClass("java/lang/System");
    jmethodID set = env->GetStaticMethodID(
        system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF("zarv.rootServer");
    jstring value = env->NewStringUTF("http://127.0.0.1:9/a/b/c");
    env->CallStaticObjectMethod(system, set, key, value);
    FileCheck::instance()->init();
    EXPECT_EQ(FileCheck::instance()->rootServerUrls(),
              std::vector<std::string>{"http://127.0.0.1:9/a/b/c/server_zarv_a.php?version=1.14"});
    env->CallStaticObjectMethod(
        system,
        env->GetStaticMethodID(system, "clearProperty", "(Ljava/lang/String;)Ljava/lang/String;"),
        key);
}

}  // namespace
