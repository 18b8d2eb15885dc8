// The application's trips to the background and back reach the scripts' application handler.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <lua.hpp>
#include <string>

#include "app/NativeInit.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Application.h"
#include "scripting/LuaEventHandler.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace std::chrono_literals;

// Reads a global of the shared Lua state. A value that is neither a string nor a number, nil
// included, gives "(none)". The text belongs to Lua, so it is copied before the pop, which leaves
// the stack as it was.
std::string scriptGlobal(const char* name) {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string value = text ? text : "(none)";
    lua_pop(L, 1);
    return value;
}

TEST(ApplicationHandler, HearsTheBackgroundAndTheForegroundOnceAScriptMadeOne) {
    nativeInit(480, 800);
    tern::Application* app = tern::Application::shared();
    // No script has made one yet: the trips reach nobody.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    // The trips above must not have created a handler by themselves.
    EXPECT_EQ(LuaEventHandler::appHandler(), nullptr);

    // heard has to be a global, or scriptGlobal() could not find it. A result of 0 means that the
    // script ran without an error.
    ASSERT_EQ(tern::LuaEngine::defaultEngine()->executeString(
                  "heard = ''\n"
                  "LuaEventHandler:createAppHandler(function(e) heard = heard .. e end)"),
              0);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    // The background arrives as 2 and the foreground as 3. Had the two earlier trips been kept for
    // the new handler, this would read "2323".
    EXPECT_EQ(scriptGlobal("heard"), "23");
}

// Through the desktop launcher: the keys and the trips of an input script reach the handlers
// that a Lua file made, which end the run with a status of their own.
TEST(ApplicationHandler, KeysAndTripsThroughTheLauncherReachTheScriptsHandlers) {
    testing_support::ScratchDirectory scratch;
    std::filesystem::create_directories(scratch.path("resources"));
    // The trips give 2 and 3, the back key 0 and the menu key 1. The menu key makes the script
    // compare the list and exit with 7 if it is right, or 3 if not.
    const std::string lua =
        scratch.write("handlers.lua",
                      "heard = {}\n"
                      "LuaEventHandler:createAppHandler(function(e) heard[#heard + 1] = e end)\n"
                      "keys = LuaEventHandler:create(function(key)\n"
                      "  heard[#heard + 1] = key\n"
                      "  if key == kLuaEventKeyMenu then\n"
                      "    local said = table.concat(heard, ' ')\n"
                      "    print('heard: ' .. said)\n"
                      "    tern.Director:shared():exit(said == '2 3 0 1' and 7 or 3)\n"
                      "  end\n"
                      "end)\n"
                      "keys:setKeypadEnabled(true)\n"
                      "local scene = tern.Scene:create()\n"
                      "scene:addChild(keys)\n"
                      "tern.Director:shared():replaceScene(scene)\n");
    // The menu key comes last, since it triggers the comparison and ends the run.
    const std::string input =
        scratch.write("input.txt", "0.1 pause\n0.2 resume\n0.3 key back\n0.4 key menu\n");
    // The limit of 30 seconds only ends a run in which the menu key was not heard, and that run
    // would not return 7.
    testing_support::ChildProcess launcher({GAME_LAUNCHER, "--resources", scratch.path("resources"),
                                            "--writable", scratch.path("writable"), "--time-limit",
                                            "30", "--script", input, "--run-lua", lua});
    ASSERT_EQ(launcher.wait(60s), 7) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.output().find("heard: 2 3 0 1\n"), std::string::npos) << launcher.output();
}

}  // namespace
