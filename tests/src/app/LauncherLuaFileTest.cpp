// The desktop launcher's --run-lua option, with this build's libgame.so in a child process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "crypto/ScriptFile.h"
#include "engine/files/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

// Twice the 30 seconds that launch() gives the launcher, so a run that gets stuck should be
// stopped by the launcher's own limit before this one is reached.
constexpr auto kRunLimit = 60s;

class LauncherLuaFile : public ::testing::Test {
  protected:
    // The launcher refuses resources that are not there.
    LauncherLuaFile() { std::filesystem::create_directories(scratch_.path("resources")); }

    // Stores the text encrypted under the resources directory, in the form the shell loads. The
    // string is built from a pair of iterators, so zero bytes in the encrypted data are kept.
    void writeScript(const std::string& fileName, const std::string& text) {
        std::vector<unsigned char> file = crypto::encryptScript(text);
        scratch_.write("resources/" + fileName, std::string(file.begin(), file.end()));
    }

    // Runs a plain Lua file, named by its path, in a new launcher process. The scripts report back
    // through their exit status and what they print, as the test shares no memory with them.
    ChildProcess launch(const std::string& luaFile) {
        return ChildProcess({GAME_LAUNCHER, "--resources", scratch_.path("resources"), "--writable",
                             scratch_.path("writable"), "--time-limit", "30", "--run-lua",
                             luaFile});
    }

    testing_support::ScratchDirectory scratch_;
};

TEST_F(LauncherLuaFile, ReachesTheShellsClassesAndEndsTheRunWithItsStatus) {
    // The script counts its own loads in a global that outlives each load. The check imports it as
    // 'luaLib/util' and as 'luaLib/util.lua'; both must lead to this one file, and the second must
    // not run it again, or loads would be 2 and the status 3.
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
    // Status 7 can only come from the script's own exit call: a Lua file that fails gives 1 and a
    // run that reaches its time limit gives 0.
    ASSERT_EQ(launcher.wait(kRunLimit), 7) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.output().find("check: true\n"), std::string::npos) << launcher.output();
    EXPECT_NE(launcher.output().find("launcher: stopped by exit request"), std::string::npos)
        << launcher.output();
}

// What the launch registered, as a script sees it: every class of the shell's binding entries and
// of the script-package entry, and MyLua's table as the text field's entry, opened after MyLua's,
// left it.
TEST_F(LauncherLuaFile, AScriptSeesEveryClassTheLaunchRegistered) {
    // The helper gathers every name that is missing instead of stopping at the first, so one
    // failed run prints the whole list. With nothing missing the list joins to an empty string,
    // hence the bare "missing: " expected below.
    const std::string check = scratch_.write(
        "classes.lua",
        "local missing = {}\n"
        "local function expect(class, fn)\n"
        "  local t = _G[class]\n"
        "  if type(t) ~= 'table' or type(t[fn]) ~= 'function' then\n"
        "    missing[#missing + 1] = class .. '.' .. fn\n"
        "  end\n"
        "end\n"
        "expect('LayoutProxy', 'create') expect('LuaEventHandler', 'create')\n"
        "expect('LuaCallFuncInterval', 'create')\n"
        "expect('NSObject', 'new') expect('MyClient', 'client') expect('MyLua', 'getInstance')\n"
        "expect('FileCheck', 'instance') expect('CallLuaFunc', 'create')\n"
        "expect('SDKBase', 'instace') expect('LayerLoader', 'getReader')\n"
        "expect('Localization', 'instance') expect('ScrollLayer', 'create')\n"
        "expect('cardlSprite', 'create') expect('TextField', 'setMaxLength')\n"
        "expect('StrokeLabel', 'setStrokeSize') expect('ScriptActionInterval', 'create')\n"
        "expect('ScriptProgressTo', 'create') expect('AudioManager', 'sharedManager')\n"
        "expect('MyLua', 'import') expect('MyLua', 'openURL')\n"
        "expect('MyLua', 'TextFieldWithSprite') expect('MyLua', 'TextFieldWithSprite_offset')\n"
        "if kLuaEventKeyBack ~= 0 or kLuaEventAppEnterForeground ~= 3 then\n"
        "  missing[#missing + 1] = 'the event constants'\n"
        "end\n"
        "print('missing: ' .. table.concat(missing, ', '))\n"
        "tern.Director:shared():exit(#missing == 0 and 7 or 3)\n");
    ChildProcess launcher = launch(check);
    ASSERT_EQ(launcher.wait(kRunLimit), 7) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.output().find("missing: \n"), std::string::npos) << launcher.output();
}

// The bridge and the utilities as the game's scripts use them.
TEST_F(LauncherLuaFile, TheBridgeAndTheUtilitiesServeAPlainScript) {
    // Adding a node calls the script's global callLuaFromC with the name and an id, and that id
    // leads back to the same object through getDelegateObject; getNodeFromMap does not find it.
    // The text helper counts from 0 and leaves out the end, unlike Lua's own string.sub: 'hello'
    // from 1 to 3 is 'el'. fileName drops the folders and only the last extension, so
    // 'a/b/c.d.png' gives 'c.d'. The sprite is added with tag 7, and a child with that tag must
    // still be there once the timer is made from it.
    const std::string check = scratch_.write(
        "bridge.lua",
        "local failures = {}\n"
        "local function expect(ok, what) if not ok then failures[#failures + 1] = what end end\n"
        "local nodes = {}\n"
        "function callLuaFromC(name, id) nodes[#nodes + 1] = {name, id} end\n"
        "function callLuaFuncBack(id) handled = id end\n"
        "local node = tern.Node:create()\n"
        "MyLua:addNodeIntoMap('tile', node)\n"
        "expect(#nodes == 1 and nodes[1][1] == 'tile', 'announcement')\n"
        "expect(rawequal(MyLua:getDelegateObject(tonumber(nodes[1][2])), node), 'registry')\n"
        "expect(MyLua:getNodeFromMap('tile') == nil, 'node map')\n"
        "local args = tern.Array:create()\n"
        "args:add(tern.String:create('12'))\n"
        "MyLua:callLuaFunction('', 'callLuaFuncBack', args)\n"
        "expect(handled == '12', 'callLuaFunction')\n"
        "expect(rawequal(MyLua:getInstance(), MyLua:getInstance()) or MyLua:getInstance(), "
        "'instance')\n"
        "MyLua:writeStringtoFile_string('enableMusic', 'true')\n"
        "expect(MyLua:readerStringFromFile('enableMusic') == 'true', 'key file')\n"
        "expect(MyLua:readerStringFromFile('../enableMusic') == nil, 'refused key')\n"
        "expect(MyLua:luaLen('abc') == 3 and MyLua:luaSub_from_to('hello', 1, 3) == 'el', 'text')\n"
        "expect(MyLua:fileName('a/b/c.d.png') == 'c.d' and MyLua:fileExt('x.png') == 'png', "
        "'names')\n"
        "expect(MyLua:appVersion() == '1.14' and MyLua:platform() == 'android', 'fixed values')\n"
        "local r = MyLua:random()\n"
        "expect(r >= 0 and r < 1, 'random')\n"
        "expect(MyLua:rectx_y_w_h(1, 2, 3, 4).size.height == 4, 'rect')\n"
        "local parent = tern.Node:create()\n"
        "local sprite = tern.Sprite:create()\n"
        "parent:addChild(sprite, 5, 7)\n"
        "local timer = MyLua:createProgressTimerWithSprite(sprite)\n"
        "expect(timer ~= nil and parent:childByTag(7) ~= nil, 'timer')\n"
        "local a = ScriptActionInterval:create():initWithDuration(0.1)\n"
        "a:setTargetCallBack(3)\n"
        "expect(CallLuaFunc:create(1) ~= nil and ScriptProgressTo:create() ~= nil, 'actions')\n"
        "print('failures: ' .. table.concat(failures, ', '))\n"
        "tern.Director:shared():exit(#failures == 0 and 0 or 3)\n");
    ChildProcess launcher = launch(check);
    EXPECT_EQ(launcher.wait(kRunLimit), 0) << launcher.output() << launcher.errors();
    // Status 0 is also what a run stopped by its time limit returns, so this line is what proves
    // that the script reached its end with no failures. Calls in the script without an expect are
    // covered too, as a Lua error would give status 1.
    EXPECT_NE(launcher.output().find("failures: \n"), std::string::npos) << launcher.output();
    EXPECT_EQ(*tern::FileUtils::shared()->readFile(scratch_.path("writable/userdatas/enableMusic")),
              "true");
}

// The switch a script stored keeps sound off after a trip to the background; a packaged file of
// the key's name is not the key file.
TEST_F(LauncherLuaFile, TheStoredMusicSwitchIsReadFromTheWritableDirectory) {
    struct Case {
        const char* stored;  // null: none in the writable directory
        const char* music;
    } cases[] = {{"false", "music off"}, {nullptr, "music on"}};
    for (const Case& c : cases) {
        // Both packaged files say "false", one at the key file's relative path and one at the top.
        // If either were read as the switch, the second case, which stores nothing, would report
        // the music off.
        scratch_.write("resources/userdatas/enableMusic", "false");
        scratch_.write("resources/enableMusic", "false");
        // With nothing to store the script is a blank line, which runs and does nothing, so both
        // cases start the launcher the same way.
        const std::string store = scratch_.write(
            "store.lua", c.stored ? std::string("MyLua:writeStringtoFile_string('enableMusic', '") +
                                        c.stored + "')\n"
                                  : std::string("\n"));
        // The pause and the resume fall at 0.1 and 0.2, well inside the time limit of 1 that ends
        // the run with status 0.
        const std::string trip = scratch_.write("trip.txt", "0.1 pause\n0.2 resume\n");
        // The second case gets a writable directory of its own, because the first has already left
        // a key file in "writable" and both share one scratch directory.
        ChildProcess launcher({GAME_LAUNCHER, "--resources", scratch_.path("resources"),
                               "--writable", scratch_.path(c.stored ? "writable" : "fresh"),
                               "--time-limit", "1", "--script", trip, "--run-lua", store});
        ASSERT_EQ(launcher.wait(kRunLimit), 0) << launcher.errors();
        EXPECT_NE(launcher.errors().find(std::string("will enter foreground, ") + c.music),
                  std::string::npos)
            << launcher.errors();
    }
}

TEST_F(LauncherLuaFile, AFileThatFailsEndsTheRunWithStatus1) {
    // The first file parses but fails when it calls a global that is nil. The second is only a
    // path, with nothing written there. Both must end in the same status and message, with the
    // path as it was given.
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
    // The global depth counts how many levels were entered. The refused load raises no error, so
    // each level returns and check.lua goes on to its exit call; depth above 1 shows that the
    // script really nested, and only then is the status 5.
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
