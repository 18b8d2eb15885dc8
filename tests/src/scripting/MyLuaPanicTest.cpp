// The panic handler: a script error that no protected call catches ends the process.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "app/NativeInit.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/BareThread.h"
#include "support/EngineSetup.h"

namespace {

// Launches the game, then lets a timer call a global script function by name without protection,
// the way native code calls the scripts' callbacks. The global does not exist.
void launchAndCallAnUndefinedGlobalFromATimer() {
    nativeInit(480, 800);
    static int timer;
    tern::Director::shared()->scheduler()->scheduleOnce(
        &timer, "callback",
        [](float) {
            lua_State* L = tern::LuaEngine::defaultEngine()->state();
            lua_getglobal(L, "undefinedCallback");
            lua_call(L, 0, 0);
        },
        0.05f);
    testing_support::runFrames(10);
}

TEST(PanicHandler, AnErrorFromAnEngineEventEndsTheProcessWithStatus1) {
    EXPECT_EXIT(testing_support::onBareThread(launchAndCallAnUndefinedGlobalFromATimer),
                ::testing::ExitedWithCode(1),
                "Lua panicked and quit: attempt to call a nil value\n");
}

}  // namespace
