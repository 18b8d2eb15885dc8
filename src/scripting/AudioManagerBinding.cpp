// AudioManager for the scripts. Its script base is the audio delegate, its first native base; the
// cast variable "__tern.Object__" gives the same object seen as its engine base object. Its values
// carry the manager's own address, not that of its engine object, so they are converted here; only
// its own functions make them (a cast cannot name this class).
#include <string>

#include "engine/base/Log.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/script/ScriptTypeNames.h"
#include "platform/AudioManager.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kAudioManager = shelltype::AudioManager;

const std::string kObjectCastVariable = std::string("__") + type::Object + "__";

// Self, raising the invalid-self error for nil or a manager that has died.
AudioManager* selfOf(lua_State* L, const char* name) {
    void* self = selfPointer(L, name, kShellErrors.badSelf);
    if (!AudioManager::isLive(self)) raiseBadSelf(L, name, kShellErrors.badSelf);
    return static_cast<AudioManager*>(self);
}

int lua_AudioManager_new(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kAudioManager).require("new");
    pushPlain(L, ownedByScripts(new AudioManager()), kAudioManager);
    return 1;
}

// Also ".call", which a script reaches by calling the class table: AudioManager().
int lua_AudioManager_new_local(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kAudioManager).require("new_local");
    pushPlain(L, ownedByScripts(new AudioManager()), kAudioManager);
    giveToCollector(L);
    return 1;
}

// The shared manager lives as long as the process; another gives back the scripts' references,
// and its value is cut loose first when that ends it.
int lua_AudioManager_delete(lua_State* L) {
    ArgCheck(L, kShellErrors).object(kAudioManager).require("delete");
    AudioManager* self = selfOf(L, "delete");
    if (self->isSharedManager()) {
        tern::log(texts::scripting::kSingletonDelete, kAudioManager);
        return 0;
    }
    unsigned owned = scriptReferences(self);
    if (owned == 0) {
        tern::log(texts::scripting::kDeleteRefused, kAudioManager);
        return 0;
    }
    if (owned >= self->referenceCount()) detachValue(L, 1);
    releaseAllScriptReferences(self);
    return 0;
}

// The collector gives back the one reference the value held.
int collectAudioManager(lua_State* L) {
    void* manager = tolua_tousertype(L, 1, nullptr);
    if (AudioManager::isLive(manager)) releaseScriptReference(static_cast<AudioManager*>(manager));
    return 0;
}

int lua_AudioManager_audioFinishedCallBack(lua_State* L) {
    ArgCheck(L, kShellErrors).object(kAudioManager).require("audioFinishedCallBack");
    selfOf(L, "audioFinishedCallBack")->audioFinishedCallBack();
    return 0;
}

int lua_AudioManager_setBackgroundMusicCompletionListener_selector(lua_State* L) {
    constexpr const char* name = "setBackgroundMusicCompletionListener_selector";
    ArgCheck(L, kShellErrors).object(kAudioManager).object(type::Object).string().require(name);
    selfOf(L, name)->setBackgroundMusicCompletionListener_selector(toObject<tern::Object>(L, 2),
                                                                   toCString(L, 3));
    return 0;
}

// The read-only cast variable: self as its engine base object.
int lua_AudioManager_get_Object(lua_State* L) {
    AudioManager* self = selfOf(L, kObjectCastVariable.c_str());
    pushPlain(L, static_cast<tern::Object*>(self), type::Object);
    return 1;
}

}  // namespace

int tolua_AudioManager_luabinding_open(lua_State* L) {
    // Not registerGlobalClass<AudioManager>: its values are no engine objects, so it has no cast
    // test.
    declareTypes(L, {kAudioManager, scriptBaseName<AudioManager>(), type::Object});
    registerGlobalClass(
        L, kAudioManager, scriptBaseName<AudioManager>(), collectAudioManager,
        {{"new", lua_AudioManager_new},
         {"new_local", lua_AudioManager_new_local},
         {".call", lua_AudioManager_new_local, "new_local"},
         {"delete", lua_AudioManager_delete},
         {"audioFinishedCallBack", lua_AudioManager_audioFinishedCallBack},
         {"setBackgroundMusicCompletionListener_selector",
          lua_AudioManager_setBackgroundMusicCompletionListener_selector},
         {"sharedManager", shellClassFunction<AudioManager, &AudioManager::sharedManager>}},
        {{kObjectCastVariable.c_str(), lua_AudioManager_get_Object, nullptr}});
    return 1;
}

int luaopen_AudioManager_luabinding(lua_State* L) {
    return tolua_AudioManager_luabinding_open(L);
}
