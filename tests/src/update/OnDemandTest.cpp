// On-demand files asked for at any moment: from the first script while the end of the pass is told,
// before the pass's list is known, and again after a failure. Each request is fetched, or answered
// as failed, exactly once.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <lua.hpp>
#include <ostream>
#include <string>

#include "app/SceneFileCheck.h"
#include "engine/base/Worker.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "scripting/LuaBindings.h"
#include "tests/src/update/UpdateFixture.h"
#include "update/UpdateBindings.h"

namespace {

using namespace update_testing;

const std::string kScenePackage = std::string(TEST_SOURCE_DIR) + "/src/app/fixtures/packaged";

// Long enough that the name's text lives on the heap, where a read of a cleared list shows.
const std::string kOnDemand = "dym_on_demand_file_with_a_long_name.txt";

class FileCheckOnDemand : public UpdateFixture {
  protected:
    lua_State* L = tern::LuaEngine::defaultEngine()->state();

    FileCheckOnDemand() {
        tern::lua::openEngineBindings(L);
        luaopen_NSObject_luabinding(L);
        luaopen_FileCheck_luabinding(L);
        const char* script =
            "mainRuns, running, nested = 0, 0, false "
            "answers = {} function callDownloadFinished(requester, path) "
            "answers[#answers + 1] = path end";
        EXPECT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    }

    int number(const char* global) {
        lua_getglobal(L, global);
        int value = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    bool flag(const char* global) {
        lua_getglobal(L, global);
        bool value = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return value;
    }
    int answerCount() {
        lua_getglobal(L, "answers");
        int count = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 1);
        return count;
    }
    std::string answer(int i) {
        lua_getglobal(L, "answers");
        lua_rawgeti(L, -1, i);
        std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(none)";
        lua_pop(L, 2);
        return path;
    }

    // A few frames more, so that a second answer or a second run would have come.
    void settle() { testing_support::runFrames(10); }
};

struct FirstScriptCase {
    const char* what;
    bool listed;       // on the server's list
    bool otherFile;    // the pass also downloads a regular file
    int status;        // the server's answer for the on-demand file
    const char* name;  // asked for by the first script
};

void PrintTo(const FirstScriptCase& c, std::ostream* out) {
    *out << c.what;
}

class OnDemandFromTheFirstScript : public FileCheckOnDemand,
                                   public ::testing::WithParamInterface<FirstScriptCase> {
  protected:
    OnDemandFromTheFirstScript() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kScenePackage)) {
            if (!entry.is_regular_file()) continue;
            std::string name =
                std::filesystem::relative(entry.path(), kScenePackage).generic_string();
            package(name, *tern::FileUtils::shared()->readFile(entry.path().string()));
        }
        // As a game's first script does: it asks for a file while the end of the pass is told.
        package("scripts/main.lua",
                std::string("mainRuns = mainRuns + 1 running = running + 1 "
                            "if running > 1 then nested = true end "
                            "FileCheck:instance():downloadWithCB(NSObject:new():init(), '") +
                    GetParam().name + "') running = running - 1");
    }

    void show() {
        writeLists();
        FileCheck::instance()->init();
        FileCheck::instance()->setRootServerUrls({rootUrl()});
        FileCheck::instance()->addDelegate(listener.get());
        scene = tern::Retained<SceneFileCheck>(SceneFileCheck::create());
        tern::Director* director = tern::Director::shared();
        if (director->runningScene()) {
            director->replaceScene(scene.get());
        } else {
            director->runWithScene(scene.get());
        }
    }

    tern::Retained<SceneFileCheck> scene;
};

TEST_P(OnDemandFromTheFirstScript, IsFetchedOrFailsOnceAndTheScriptRunsOnce) {
    const FirstScriptCase& c = GetParam();
    if (c.otherFile) publish("data/regular.txt", "regular");
    if (c.listed) publish(c.name, "on demand");
    if (c.status != 200) server->serve(std::string("/base/") + c.name, "oops", c.status);
    const bool fetched = c.listed && c.status == 200;
    show();
    ASSERT_TRUE(runUntil([&] {
        return number("mainRuns") > 0 && answerCount() + listener->failed > 0;
    })) << "never answered";
    settle();

    EXPECT_EQ(number("mainRuns"), 1);
    EXPECT_FALSE(flag("nested"));
    EXPECT_EQ(fileRequests(c.name), c.listed ? 1 : 0);
    EXPECT_EQ(answerCount(), fetched ? 1 : 0);
    EXPECT_EQ(listener->failed, fetched ? 0 : 1);
    if (fetched) {
        EXPECT_EQ(answer(1), writable + c.name);
        EXPECT_EQ(stored(c.name), "on demand");
    }
    if (c.otherFile) {
        EXPECT_EQ(stored("data/regular.txt"), "regular");
    }
    // Nothing is left waiting: the list is worked through.
    EXPECT_EQ(FileCheck::instance()->getCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FileCheck, OnDemandFromTheFirstScript,
    ::testing::Values(
        FirstScriptCase{"listed, after a pass that downloaded", true, true, 200, kOnDemand.c_str()},
        FirstScriptCase{"listed, after an empty pass", true, false, 200, kOnDemand.c_str()},
        FirstScriptCase{"the short name of a game", true, false, 200, "dym_a_file.txt"},
        FirstScriptCase{"not listed, after an empty pass", false, false, 200, kOnDemand.c_str()},
        FirstScriptCase{"not listed, after a pass that downloaded", false, true, 200,
                        kOnDemand.c_str()},
        FirstScriptCase{"failing, after an empty pass", true, false, 500, kOnDemand.c_str()}),
    [](const ::testing::TestParamInfo<FirstScriptCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

// A listener that notes, at the first end of the pass, whether the regular file was there.
class FinishProbe : public Listener {
  public:
    void checkFinish() override {
        if (finished == 0 && onFirstFinish) onFirstFinish();
        Listener::checkFinish();
    }
    std::function<void()> onFirstFinish;
};

TEST_F(FileCheckOnDemand, AskedForBeforeThePassesListIsKnownItWaitsForTheList) {
    publish("data/regular.txt", "regular");
    publish(kOnDemand, "on demand");
    writeLists();
    tern::Retained<FinishProbe> probe(new FinishProbe());
    probe->release();
    bool regularStoredAtFinish = false;
    probe->onFirstFinish = [&] { regularStoredAtFinish = stored("data/regular.txt").has_value(); };
    tern::Retained<Listener> requester(new Listener());
    requester->release();

    startPass();
    FileCheck::instance()->addDelegate(probe.get());
    // The root server has not answered yet.
    FileCheck::instance()->downloadWithCB(requester.get(), kOnDemand.c_str());
    EXPECT_EQ(probe->finished, 0);
    ASSERT_TRUE(runUntil([&] { return answerCount() > 0; }));
    settle();

    EXPECT_TRUE(regularStoredAtFinish);
    EXPECT_EQ(answerCount(), 1);
    EXPECT_EQ(answer(1), writable + kOnDemand);
    EXPECT_EQ(fileRequests(kOnDemand), 1);
    EXPECT_EQ(fileRequests("data/regular.txt"), 1);
    EXPECT_EQ(listener->failed, 0);
}

// Asked for while the record and the packaged list are parsed off the frame: the name is held
// until the pass's list is known, then fetched once and its requester told once.
TEST_F(FileCheckOnDemand, ANameAskedForWhileTheListsAreReadIsHeldForThePass) {
    publish(kOnDemand, "on demand");
    publish("data/regular.txt", "regular");
    writeLists();
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    FileCheck* check = FileCheck::instance();
    check->init();
    check->setRootServerUrls({rootUrl()});
    check->addDelegate(listener.get());
    check->rootServerLoadOk(server->url("/base/"));
    ASSERT_GT(tern::worker::undelivered(), 0u);
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    EXPECT_EQ(answerCount(), 0);
    ASSERT_TRUE(runUntil([&] { return answerCount() > 0 && listener->finished > 0; }));
    settle();
    EXPECT_EQ(answerCount(), 1);
    EXPECT_EQ(answer(1), writable + kOnDemand);
    EXPECT_EQ(fileRequests(kOnDemand), 1);
    EXPECT_EQ(stored("data/regular.txt"), "regular");
    EXPECT_EQ(listener->failed, 0);
}

// A pass started again while an on-demand file is being fetched: that request gives way to the new
// pass and is made again once the new list is known; its requester is told once.
TEST_F(FileCheckOnDemand, ARequestCutOffByANewPassIsMadeAgainAfterIt) {
    publish(kOnDemand, "on demand");
    writeLists();
    ASSERT_TRUE(runPass());
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    server->delayAnswer("/base/" + kOnDemand, std::chrono::milliseconds(300));
    FileCheck* check = FileCheck::instance();
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    ASSERT_TRUE(server->waitForRequests("/base/" + kOnDemand, 1, 5s));
    check->check();
    ASSERT_TRUE(runUntil([&] { return answerCount() > 0; }));
    settle();
    EXPECT_EQ(answerCount(), 1);
    EXPECT_EQ(answer(1), writable + kOnDemand);
    EXPECT_EQ(fileRequests(kOnDemand), 2);
    EXPECT_EQ(stored(kOnDemand), "on demand");
}

// Asked for while several requests are in flight: the name joins the window in its turn, is fetched
// once for both requesters, and each is told once, of the stored file.
TEST_F(FileCheckOnDemand, DuringAParallelPassEachRequesterIsToldOnceOfTheStoredFile) {
    for (int i = 0; i < 6; ++i) publish("f" + std::to_string(i) + ".txt", std::to_string(i));
    publish(kOnDemand, "on demand");
    writeLists();
    server->delayAnswer("/base/f0.txt", std::chrono::milliseconds(200));
    parallelRequests = 4;
    startPass();
    ASSERT_TRUE(runUntil([&] { return fileRequests("f0.txt") == 1; }));
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    FileCheck* check = FileCheck::instance();
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    check->downloadWithCB(nullptr, kOnDemand.c_str());
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0 && answerCount() >= 2; }));
    settle();
    EXPECT_EQ(answerCount(), 2);
    EXPECT_EQ(answer(1), writable + kOnDemand);
    EXPECT_EQ(answer(2), writable + kOnDemand);
    EXPECT_EQ(fileRequests(kOnDemand), 1);
    EXPECT_EQ(stored(kOnDemand), "on demand");
    EXPECT_EQ(listener->oneFinished, 7);
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(storedRecord(), serverList);
}

struct FailedCase {
    const char* what;
    bool listed;
    int status;
    std::string body;
};

// A failed request leaves nothing waiting: the next call for the name asks again, and gets the
// file once the server has it right.
TEST_F(FileCheckOnDemand, AFailedRequestIsAskedForAgainByTheNextCall) {
    const FailedCase cases[] = {
        {"server error", true, 500, "oops"},
        {"a body that is not the listed one", true, 200, "not what the list says"},
        {"not listed", false, 200, ""},
    };
    for (const FailedCase& c : cases) {
        const std::string name = std::string("dym_") + c.what + ".txt";
        if (c.listed) publish(name, "right");
    }
    writeLists();
    ASSERT_TRUE(runPass());
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    FileCheck* check = FileCheck::instance();
    int answered = 0;
    for (const FailedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("dym_") + c.what + ".txt";
        const std::string path = "/base/" + name;
        if (c.listed) server->serve(path, c.body, c.status);
        for (int call = 1; call <= 2; ++call) {
            SCOPED_TRACE(call);
            int failed = listener->failed;
            check->downloadWithCB(requester.get(), name.c_str());
            ASSERT_TRUE(runUntil([&] { return listener->failed > failed; }));
            EXPECT_EQ(fileRequests(name), c.listed ? call : 0);
            EXPECT_EQ(answerCount(), answered);
        }
        if (!c.listed) continue;
        server->serve(path, "right");
        check->downloadWithCB(requester.get(), name.c_str());
        ASSERT_TRUE(runUntil([&] { return answerCount() > answered; }));
        ++answered;
        EXPECT_EQ(answer(answered), writable + name);
        EXPECT_EQ(fileRequests(name), 3);
        EXPECT_EQ(stored(name), "right");
    }
}

// A verified body whose rename into place fails (a directory stands at its path) is a failed
// request: its requester is not told of the path, nothing is recorded or left behind, and the
// next call, with the way clear, stores it and tells the requester once.
TEST_F(FileCheckOnDemand, AFileThatCannotBePutInPlaceIsAFailedRequest) {
    publish(kOnDemand, "on demand");
    writeLists();
    ASSERT_TRUE(runPass());
    const std::string path = writable + kOnDemand;
    std::filesystem::create_directories(path + "/in the way");
    tern::Retained<Listener> requester(new Listener());
    requester->release();
    FileCheck* check = FileCheck::instance();

    const int failed = listener->failed;
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    ASSERT_TRUE(runUntil([&] { return listener->failed > failed; }));
    settle();
    EXPECT_EQ(answerCount(), 0);
    EXPECT_EQ(fileRequests(kOnDemand), 1);
    EXPECT_EQ(storedRecord().count(kOnDemand), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(writable)) {
        EXPECT_FALSE(tern::FileUtils::isTemporaryName(entry.path().filename().string()))
            << entry.path();
    }

    std::filesystem::remove_all(path);
    check->downloadWithCB(requester.get(), kOnDemand.c_str());
    ASSERT_TRUE(runUntil([&] { return answerCount() > 0; }));
    settle();
    EXPECT_EQ(answerCount(), 1);
    EXPECT_EQ(answer(1), path);
    EXPECT_EQ(stored(kOnDemand), "on demand");
    EXPECT_EQ(fileRequests(kOnDemand), 2);
}

}  // namespace
