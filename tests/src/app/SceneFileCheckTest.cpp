// The update scene on the test package's screen, against a fixture update server, on the real
// director and scheduler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <string>

#include "app/SceneFileCheck.h"
#include "engine/base/Retained.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"
#include "src/update/UpdateFixture.h"

namespace {

using namespace std::chrono_literals;
using update_testing::UpdateFixture;

const std::string kPackage = std::string(TEST_SOURCE_DIR) + "/src/app/fixtures/packaged";

class UpdateScene : public UpdateFixture {
  protected:
    UpdateScene() {
        // Each regular file goes into the fixture's package under its path below kPackage, with
        // forward slashes on any platform: kPackage + "/scripts/main.lua" becomes
        // "scripts/main.lua".
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kPackage)) {
            if (!entry.is_regular_file()) continue;
            std::string name = std::filesystem::relative(entry.path(), kPackage).generic_string();
            package(name, *tern::FileUtils::shared()->readFile(entry.path().string()));
        }
        L = tern::LuaEngine::defaultEngine()->state();
    }

    // The scene shown as the first scene, asking the fixture server once its check starts.
    SceneFileCheck* show() {
        // The lists are written here, so a test has to publish and package its files before it
        // calls show().
        writeLists();
        FileCheck::instance()->setRootServerUrls({rootUrl()});
        FileCheck::instance()->addDelegate(listener.get());
        // The fixture holds its own reference, so a test can still query the scene after the
        // director has replaced it.
        scene = tern::Retained<SceneFileCheck>(SceneFileCheck::create());
        tern::Director* director = tern::Director::shared();
        if (director->runningScene()) {
            director->replaceScene(scene.get());
        } else {
            director->runWithScene(scene.get());
        }
        // One frame puts the scene at 1/60 s, well short of the 0.3 s after which it starts its
        // check. Tests use that gap to change the server addresses or look at the first texts.
        testing_support::runFrames(1);
        return scene.get();
    }

    // Labels are looked up by tag below the layout root, which is the scene's child with tag 1. A
    // missing child or one of another type makes the cast null and gives the placeholder, so the
    // comparison fails with a readable text.
    std::string text(int tag) const {
        auto* label = dynamic_cast<tern::TtfLabel*>(scene->childByTag(1)->childByTag(tag));
        return label ? label->string() : "(no label)";
    }
    tern::Node* marker() const {
        return scene->childByTag(1)->childByTag(SceneFileCheck::shipValue);
    }
    // A global mainRuns that is not nil counts as the main script having run. The pop leaves the
    // Lua stack as it was, so this can be called any number of times in one test.
    bool mainRan() {
        lua_getglobal(L, "mainRuns");
        bool ran = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return ran;
    }

    // Borrowed from the default LuaEngine, so the fixture does not close it.
    lua_State* L = nullptr;
    tern::Retained<SceneFileCheck> scene;
};

TEST_F(UpdateScene, AnEmptyCheckListLeavesTheMarkerWhereTheLayoutPutIt) {
    show();
    EXPECT_EQ(text(SceneFileCheck::shipStr), "Checking the game files\n0%");
    auto* root = scene->childByTag(1);
    auto* manager = dynamic_cast<tern::LayoutAnimationManager*>(root->userObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->runningSequenceName(), "start");

    // Nothing was published, so the check ends without a single file reported. The marker keeps
    // the layout's height of 50, whereas setPercent would have put it at 38.
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_EQ(listener->oneFinished, 0);
    EXPECT_EQ(marker()->position(), tern::Point(31, 50));
    // startLua reads the percentage back from the marker's layout place: (31 - 20) / 250.
    EXPECT_EQ(text(SceneFileCheck::shipStr), "Checking the game files\n4%");
    EXPECT_TRUE(mainRan());
    lua_getglobal(L, "__LUA_STARTUP_FILE__");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), packaged + "scripts/main.lua");
    lua_pop(L, 1);
}

// No update server answers: each try that fails says so on the screen, counted, with the string
// table's "text_retry"; once one answers, the percentage is back.
TEST_F(UpdateScene, WhileNoServerAnswersTheScreenSaysItTriesAgain) {
    publish("Res/extra.png", "new picture");
    show();
    // Overrides the address set by show() before the check has started, so the very first try is
    // already refused.
    FileCheck::instance()->setRootServerUrls({server->refusedUrl(update_testing::kRootPath)});
    // Frames of a second each: the growing pause passes without waiting for it.
    ASSERT_TRUE(runUntil([&] { return listener->failed >= 2; }, 10s, 1.0f));
    EXPECT_EQ(text(SceneFileCheck::shipStr),
              "Checking the game files\nTrying the update server again (" +
                  std::to_string(listener->failed) + ")");
    EXPECT_FALSE(mainRan());

    // The check is not restarted by hand: a later retry picks up the new address. The one
    // published file is then the whole list, which gives 100%.
    FileCheck::instance()->setRootServerUrls({rootUrl()});
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }, 10s, 1.0f));
    EXPECT_EQ(text(SceneFileCheck::shipStr), "Checking the game files\n100%");
}

TEST_F(UpdateScene, NoScriptRunsBeforeTheCheckFinishesAndTheCheckStartsAfterThreeTenths) {
    publish("Res/extra.png", "new picture");
    // Holding the answer back keeps the download open long enough to observe that the main script
    // has not run while a file is still on its way.
    server->delayAnswer("/base/Res/extra.png", 300ms);
    show();
    // One frame of 1/60 s has run: the check has not been started.
    EXPECT_EQ(server->requestCount(update_testing::kRootPath), 0);
    testing_support::runFrames(12);  // 0.217 s in all
    EXPECT_EQ(server->requestCount(update_testing::kRootPath), 0);
    testing_support::runFrames(7);  // 0.333 s
    ASSERT_TRUE(server->waitForRequests(update_testing::kRootPath, 1, 5s));
    ASSERT_TRUE(runUntil([&] { return fileRequests("Res/extra.png") == 1; }));
    EXPECT_FALSE(mainRan());
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_TRUE(mainRan());
    EXPECT_EQ(text(SceneFileCheck::shipStr), "Checking the game files\n100%");
}

// 100 listed files: with the last one already packaged the end of the list comes without a
// checkOneFinish for it, so the bar stops at 99, which the truncated marker shows as 98 %.
TEST_F(UpdateScene, AHundredFilesEndAt98PercentWhenTheLastNeedsNoDownloadAndAt100Otherwise) {
    struct Case {
        bool lastPackaged;
        int target;
        const char* shown;
    } cases[] = {{true, 99, "98%"}, {false, 100, "100%"}};
    // Both rounds share one fixture, so the second has to undo what the first left behind: the
    // packaged last file, the shown scene, the checker's state and the listener's count.
    for (const Case& c : cases) {
        for (int i = 0; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "data/f%03d.txt", i);
            // The last letter differs between the rounds, so the files fetched in the first round
            // do not match the second round's list and have to be downloaded again.
            std::string contents = std::string("file ") + name + (c.lastPackaged ? "a" : "b");
            publish(name, contents);
            // The packaged bytes equal the published ones, so only this file needs no download.
            if (i == 99 && c.lastPackaged) package(name, contents);
        }
        if (!c.lastPackaged) package("data/f099.txt", "an older copy");
        show();
        ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }, 30s)) << c.shown;
        EXPECT_EQ(scene->targetPercent(), c.target);
        EXPECT_EQ(text(SceneFileCheck::shipStr),
                  std::string("Checking the game files\n") + c.shown);
        // The old scene leaves the screen before the checker is reset and the next one is shown,
        // so it does not react to the second round.
        tern::Director::shared()->replaceScene(tern::Scene::create());
        testing_support::runFrames(1);
        FileCheck::instance()->init();
        // runUntil waits for a count above 0, so a count left from the first round would end the
        // second wait at once.
        listener->finished = 0;
    }
}

TEST_F(UpdateScene, CheckOneFinishAfterTheCheckerWasReinitialisedChangesNothing) {
    show();
    // Gives the bar a known place to keep: 20 + 37 * 2.5 is 112.5, truncated to 112. The reset
    // then drops the file count to 0, leaving no total of which a finished file could be a share.
    scene->setPercent(37);
    FileCheck::instance()->init();
    ASSERT_EQ(FileCheck::instance()->getCount(), 0);
    scene->checkOneFinish();
    EXPECT_EQ(scene->targetPercent(), 37);
    EXPECT_EQ(marker()->position(), tern::Point(112, 38));
}

TEST_F(UpdateScene, TheMarkerIsTruncatedBeforeThePercentageIsReadBack) {
    show();
    struct Case {
        int percent;
        float x;
        int shown;
    } cases[] = {{37, 112, 36}, {1, 22, 0}, {50, 145, 50}, {100, 270, 100}, {0, 20, 0}};
    for (const Case& c : cases) {
        scene->setPercent(c.percent);
        EXPECT_EQ(marker()->position(), tern::Point(c.x, 38)) << c.percent;
        EXPECT_EQ(scene->shownPercent(), c.shown) << c.percent;
        EXPECT_EQ(text(SceneFileCheck::shipStr),
                  "Checking the game files\n" + std::to_string(c.shown) + "%");
    }
}

TEST_F(UpdateScene, TheTipsRotateEveryHalfSecondAndTip16IsFollowedByTip1) {
    show();
    // tipNumber() is already the number of the next tip, so the one on the screen is one less.
    int first = scene->tipNumber() - 1;
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 14);
    EXPECT_NE(text(SceneFileCheck::tag_tips).find("Tip " + std::to_string(first) + ":"),
              std::string::npos);
    // From the first tip to 16 and round to 1: at most 16 steps of half a second.
    bool saw16 = false;
    // Starting from tip 1, tip 16 is 15 steps away, so 17 steps leave a margin and still end the
    // loop if the tip never comes.
    for (int step = 0; step < 17 && !saw16; ++step) {
        testing_support::runFrames(30);
        // rfind with position 0 matches only at the start of the text. The colon matters as well:
        // without it "Tip 1" would also match "Tip 16".
        saw16 = text(SceneFileCheck::tag_tips).rfind("Tip 16:", 0) == 0;
    }
    ASSERT_TRUE(saw16);
    testing_support::runFrames(30);
    EXPECT_EQ(text(SceneFileCheck::tag_tips).rfind("Tip 1:", 0), 0u)
        << text(SceneFileCheck::tag_tips);
}

TEST_F(UpdateScene, TheStripFillsWhatIsAbove480Points) {
    struct Case {
        float frameWidth, frameHeight;
        float height;
    } cases[] = {{320, 480, 0}, {640, 1136, 88}};
    for (const Case& c : cases) {
        // The director is started again for each frame size before the scene is created, because
        // the strip gets its size during creation.
        testing_support::bootDirector(c.frameWidth, c.frameHeight);
        tern::Retained<SceneFileCheck> made(SceneFileCheck::create());
        tern::Sprite* strip = nullptr;
        for (tern::Node* child : made->children()) {
            // The strip has no tag to look up here; its order of 100 among the scene's children
            // identifies it.
            if (child->zOrder() == 100) strip = dynamic_cast<tern::Sprite*>(child);
        }
        ASSERT_NE(strip, nullptr) << c.frameHeight;
        EXPECT_EQ(strip->contentSize(), tern::Size(320, c.height)) << c.frameHeight;
        // The strip starts 2 points below the 480 line, so it overlaps the layout's upper edge.
        EXPECT_EQ(strip->position(), tern::Point(0, 478)) << c.frameHeight;
        EXPECT_EQ(strip->anchorPoint(), tern::Point(0, 0));
    }
}

TEST_F(UpdateScene, AnExitedSceneNoLongerListensNorStartsTheScripts) {
    show();
    // The fixture still holds the scene, so it is alive during the pass. That the scripts do not
    // start is therefore due to its leaving the screen and not to its destruction.
    tern::Director::shared()->replaceScene(tern::Scene::create());
    testing_support::runFrames(2);
    ASSERT_TRUE(runPass());
    EXPECT_FALSE(mainRan());
}

}  // namespace
