// The audio manager from scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "platform/AudioManager.h"
#include "scripting/LuaBindings.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"

namespace {

// Drives the audio manager through its script binding and checks the outcome from C++. The fixture
// registers the binding in the test's Lua state; a test then runs script text and reads its
// globals, the audio engine's delegate, reference counts or the number of live engine objects. The
// shared manager and the audio engine belong to the process, not to the fixture, so what one test
// sets the next one would see. The first two tests expect a null delegate and therefore need a
// process in which no one has asked for the shared manager.
class AudioManagerScripts : public testing_support::LuaTest {
  protected:
    void SetUp() override { luaopen_AudioManager_luabinding(L); }
};

TEST_F(AudioManagerScripts, TheSharedManagerIsOneObjectThatTheAudioEngineHolds) {
    // Null before the first sharedManager call, so the last check shows that this call is what
    // makes the manager the delegate.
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
    // The script drops two of the three managers when the chunk ends. The collector owns those
    // from new_local and from the call form, so the count goes from before + 3 to before + 1; the
    // one from new stays until delete.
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
    // The value is cast to the type it was pushed as, and both sides are compared as tern::Object,
    // because a base part may have another address than the whole object.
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
    // Resetting the counter with run would itself be a call that the hook counts.
    lua_setglobal(L, "calls");
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    audio->playBackgroundMusic("music.mp3", false);
    audio->backgroundMusicFinished();
    EXPECT_EQ(globalNumber("calls"), 0);
    // The hook must go before errorOf runs script again.
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_EQ(errorOf("AudioManager.audioFinishedCallBack(nil)"),
              "invalid 'self' in function 'audioFinishedCallBack'");
}

TEST_F(AudioManagerScripts, TheSharedManagerSurvivesAScriptDeleteAndNoFreedDelegateIsKept) {
    testing_support::CapturedLog log;
    run("shared = AudioManager:sharedManager() shared:delete() "
        "same = shared == AudioManager:sharedManager() shared:audioFinishedCallBack()");
    EXPECT_TRUE(globalTrue("same"));
    EXPECT_EQ(tern::AudioEngine::shared()->delegate(), AudioManager::sharedManager());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "AudioManager::delete------------------------------refused: the "
                               "one instance lives as long as the process"}));

    // A separate manager that the audio engine was handed is forgotten when it dies.
    run("other = AudioManager:new()");
    lua_getglobal(L, "other");
    auto* other = static_cast<AudioManager*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    // Set from C++, so the engine holds a pointer to a manager that the script is about to delete.
    tern::AudioEngine::shared()->setDelegate(other);
    run("other:delete() other = nil");
    EXPECT_EQ(tern::AudioEngine::shared()->delegate(), nullptr);
    tern::AudioEngine::shared()->setDelegate(AudioManager::sharedManager());
}

TEST_F(AudioManagerScripts, ACollectedManagerThatAnArrayHoldsLivesOn) {
    // The array's reference outlives the collected value: add makes the count 2 and the collection
    // brings it back to 1.
    run("list = tern.Array:create() list:retain() "
        "local m = AudioManager:new_local() list:add(m['__tern.Object__'])");
    collectGarbage();
    run("count = list:objectAt(0):referenceCount() list:release()");
    EXPECT_EQ(globalNumber("count"), 1);
}

// A manager that dies while a script still has its value (an array held its last reference) is
// never reached through that value.
TEST_F(AudioManagerScripts, AManagerThatDiedElsewhereIsNoLongerReached) {
    // After m:delete() the array has the last reference, and after list:release() the autorelease
    // pool has the array's, so the drain below is what ends both.
    run("m = AudioManager:new() list = tern.Array:create() list:retain() "
        "list:add(m['__tern.Object__']) m:delete() list:release()");
    tern::AutoreleasePool::current().drain();
    EXPECT_EQ(errorOf("m:audioFinishedCallBack()"),
              "invalid 'self' in function 'audioFinishedCallBack'");
    // Collects the value after its manager is gone, so that order is covered too.
    run("m = nil");
    collectGarbage();
}

}  // namespace
