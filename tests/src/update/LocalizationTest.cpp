// The display texts before and after the first finished check, and for the scripts.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "tests/src/update/UpdateFixture.h"
#include "update/Localization.h"
#include "update/UpdateBindings.h"

namespace {

using namespace update_testing;

class LocalizationTexts : public UpdateFixture {
  protected:
    static std::string table(const std::map<std::string, std::string>& texts) {
        return plist(texts);
    }
};

TEST_F(LocalizationTexts, DatabaseTextsTakePrecedenceAfterTheCheckAndNotBefore) {
    package("plist/LocalizationStr.plist", table({{"both", "interface"}, {"finish", "Loading"}}));
    package("plist/dbStr.plist", table({{"both", "packaged database"}}));
    publish("plist/dbStr.plist", table({{"both", "database"}, {"only-db", "db"}}));
    writeLists();
    Localization* texts = Localization::instance();
    EXPECT_STREQ(texts->stringByKey("both"), "interface");
    EXPECT_STREQ(texts->stringByKey("only-db"), "");
    EXPECT_STREQ(texts->stringByKey("missing"), "");

    // Registered by its creation, so the pass reaches it; the test's own listener comes after.
    FileCheck* check = FileCheck::instance();
    check->setRootServerUrls({rootUrl()});
    check->addDelegate(listener.get());
    check->check();
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
    EXPECT_STREQ(texts->stringByKey("both"), "database");
    EXPECT_STREQ(texts->stringByKey("only-db"), "db");
    EXPECT_STREQ(texts->stringByKey("finish"), "Loading");
    EXPECT_STREQ(texts->stringByKey("missing"), "");

    // Reloaded once only: a later end of a pass changes nothing.
    scratch.write("writable/plist/dbStr.plist", table({{"both", "changed"}}));
    tern::FileUtils::shared()->purgeCachedPaths();
    texts->checkFinish();
    EXPECT_STREQ(texts->stringByKey("both"), "database");
}

// The interface table is read at launch, before the server's list is known; once the list is known
// it is looked up again, so a downloaded copy is used after the check of the launch that fetched
// it and of every later launch.
TEST_F(LocalizationTexts, AnUpdatedInterfaceTableWinsOnceTheListIsKnownAtEveryLaunch) {
    package("plist/LocalizationStr.plist", table({{"finish", "packaged"}, {"kept", "kept"}}));
    package("plist/dbStr.plist", table({}));
    publish("plist/LocalizationStr.plist", table({{"finish", "updated"}}));
    writeLists();
    Localization* texts = Localization::instance();
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // A new launch: nothing resolved yet, the table made before the check.
        FileCheck* check = FileCheck::instance();
        check->init();
        tern::FileUtils::shared()->purgeCachedPaths();
        texts->init();
        EXPECT_STREQ(texts->stringByKey("finish"), "packaged");
        check->setRootServerUrls({rootUrl()});
        listener->finished = 0;
        check->addDelegate(listener.get());
        check->check();
        ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }));
        EXPECT_STREQ(texts->stringByKey("finish"), "updated");
        EXPECT_STREQ(texts->stringByKey("kept"), "kept");
        EXPECT_EQ(fileRequests("plist/LocalizationStr.plist"), 1);
    }
}

TEST_F(LocalizationTexts, ScriptsReadTextsByKey) {
    package("plist/LocalizationStr.plist", table({{"finish", "Loading"}}));
    // Read from this test's package also when an earlier test in the process left a checker with
    // a server list, or made the instance.
    FileCheck::instance()->init();
    Localization::instance()->init();
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    tern::lua::openEngineBindings(L);
    luaopen_Localization_luabinding(L);
    ASSERT_EQ(luaL_dostring(L,
                            "return Localization:instance():stringByKey('finish'), "
                            "Localization:instance():stringByKey('none')"),
              0)
        << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -2), "Loading");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_settop(L, 0);
    ASSERT_NE(luaL_dostring(L, "Localization:instance():stringByKey()"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("stringByKey"), std::string::npos);
    lua_settop(L, 0);
}

}  // namespace
