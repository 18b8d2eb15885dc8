// The audio manager from scripts.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "platform/AudioManager.h"
#include "scripting/LuaBindings.h"
#include "support/LuaTestSupport.h"

namespace {

class AudioManagerScripts : public testing_support::LuaTest {
  protected:
    void SetUp() override { luaopen_AudioManager_luabinding(L); }
};

TEST_F(AudioManagerScripts, TheSharedManagerIsOneObjectThatTheAudioEngineHolds) {
    EXPECT_EQ(tern::AudioEngine::shared()->delegate(), nullptr);
    run("first = AudioManager:sharedManager() same = first == AudioManager:sharedManager()");
    EXPECT_TRUE(globalTrue("same"));
    lua_getglobal(L, "first");
    auto* manager = static_cast<AudioManager*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    EXPECT_EQ(manager, AudioManager::sharedManager());
    EXPECT_EQ(tern::AudioEngine::shared()->delegate(), manager);
}

TEST_F(AudioManagerScripts, NewLocalIsCollectedAndNewIsNot) {
    const long before = tern::Object::liveCount();
    run("local m = AudioManager:new_local() local c = AudioManager() kept = AudioManager:new()");
    EXPECT_EQ(tern::Object::liveCount(), before + 3);
    collectGarbage();
    EXPECT_EQ(tern::Object::liveCount(), before + 1);
    run("kept:delete() kept = nil");
    EXPECT_EQ(tern::Object::liveCount(), before);
    // A separate manager is not the audio engine's delegate.
    EXPECT_EQ(tern::AudioEngine::shared()->delegate(), nullptr);
}

TEST_F(AudioManagerScripts, TheCastVariableGivesTheEngineObject) {
    run("m = AudioManager:sharedManager() o = m['__tern.Object__'] count = o:referenceCount()");
    EXPECT_EQ(globalNumber("count"), 1);
    lua_getglobal(L, "o");
    auto* object = static_cast<tern::Object*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    EXPECT_EQ(object, static_cast<tern::Object*>(AudioManager::sharedManager()));
}

TEST_F(AudioManagerScripts, TheListenerIsAcceptedAndCallsNoScript) {
    run("m = AudioManager:sharedManager() "
        "m:setBackgroundMusicCompletionListener_selector(AudioManager:new_local()['__tern.Object__'"
        "],"
        " 'onMusicEnd') m:audioFinishedCallBack() "
        "calls = 0 function onMusicEnd() calls = calls + 1 end");
    run("debug.sethook(function() calls = calls + 1 end, 'c')");
    // From here on every call of a script function counts; the globals are set and read from C.
    lua_pushnumber(L, 0);
    lua_setglobal(L, "calls");
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    audio->playBackgroundMusic("music.mp3", false);
    audio->backgroundMusicFinished();
    EXPECT_EQ(globalNumber("calls"), 0);
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_EQ(errorOf("AudioManager.audioFinishedCallBack(nil)"),
              "invalid 'self' in function 'audioFinishedCallBack'");
}

}  // namespace
