// The desktop launcher's --run-lua option, with this build's libgame.so in a child process.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "crypto/ScriptFile.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

constexpr auto kRunLimit = 60s;

class LauncherLuaFile : public ::testing::Test {
  protected:
    void writeScript(const std::string& fileName, const std::string& text) {
        std::vector<unsigned char> file = crypto::encryptScript(text);
        scratch_.write("resources/" + fileName, std::string(file.begin(), file.end()));
    }

    ChildProcess launch(const std::string& luaFile) {
        return ChildProcess({GAME_LAUNCHER, "--resources", scratch_.path("resources"), "--writable",
                             scratch_.path("writable"), "--time-limit", "30", "--run-lua",
                             luaFile});
    }

    testing_support::ScratchDirectory scratch_;
};

TEST_F(LauncherLuaFile, ReachesTheShellsClassesAndEndsTheRunWithItsStatus) {
    writeScript("lcpLib/util.lcp", "util = { loads = (util and util.loads or 0) + 1 }\n");
    writeScript("scripts/extra.lcp", "extra = 'ran'\n");
    const std::string check =
        scratch_.write("check.lua",
                       "MyLua:import('luaLib/util')\n"
                       "MyLua:import('luaLib/util.lua')\n"
                       "MyLua:loadLua('scripts/extra.lua')\n"
                       "local o = NSObject:new()\n"
                       "local ok = util.loads == 1 and extra == 'ran' and rawequal(o:init(), o)\n"
                       "print('check: ' .. tostring(ok))\n"
                       "tern.Director:shared():exit(ok and 7 or 3)\n");
    ChildProcess launcher = launch(check);
    ASSERT_EQ(launcher.wait(kRunLimit), 7) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.output().find("check: true\n"), std::string::npos) << launcher.output();
    EXPECT_NE(launcher.output().find("launcher: stopped by exit request"), std::string::npos)
        << launcher.output();
}

TEST_F(LauncherLuaFile, AFileThatFailsEndsTheRunWithStatus1) {
    const std::string broken = scratch_.write("broken.lua", "undefinedFunction()\n");
    const std::string missing = scratch_.path("missing.lua");
    for (const std::string& file : {broken, missing}) {
        ChildProcess launcher = launch(file);
        EXPECT_EQ(launcher.wait(kRunLimit), 1) << launcher.output() << launcher.errors();
        EXPECT_NE(launcher.errors().find("launcher: the Lua file failed: " + file),
                  std::string::npos)
            << launcher.errors();
    }
}

// Scripts loading themselves ended the launcher with SIGSEGV at about a thousand levels; now the
// load past the nesting limit is refused and the run goes on.
TEST_F(LauncherLuaFile, AScriptThatLoadsItselfEndsInALogLineNotACrash) {
    writeScript("self.lcp", "depth = (depth or 0) + 1\nMyLua:loadLua('self.lua')\n");
    const std::string check = scratch_.write(
        "check.lua",
        "MyLua:loadLua('self.lua')\ntern.Director:shared():exit(depth > 1 and 5 or 3)\n");
    ChildProcess launcher = launch(check);
    ASSERT_EQ(launcher.wait(kRunLimit), 5) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.errors().find("self.lcp is not run: scripts are loaded more than"),
              std::string::npos)
        << launcher.errors();
}

}  // namespace
