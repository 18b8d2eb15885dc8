// NSObject for the scripts, and the two functions its binding adds to engine classes.
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/NSObject.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kNSObject = shelltype::NSObject;

int lua_NSObject_new(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kNSObject).require("new");
    pushIdentity(L, ownedByScripts(new NSObject()), kNSObject);
    return 1;
}

// Also ".call", which a script reaches by calling the class table: NSObject().
int lua_NSObject_new_local(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kNSObject).require("new_local");
    pushIdentity(L, ownedByScripts(new NSObject()), kNSObject);
    giveToCollector(L);
    return 1;
}

// Gives back every reference the scripts own: the object dies unless something else holds it.
int lua_NSObject_delete(lua_State* L) {
    NSObject* self = ArgCheck(L, kShellErrors).object(kNSObject).requireSelf<NSObject>("delete");
    if (releaseAllScriptReferences(self) == 0) {
        tern::log(texts::scripting::kDeleteRefused, kNSObject);
    }
    return 0;
}

// Self as it is: also on the classes that scripts see as NSObject's (SDKBase).
int lua_NSObject_init(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors).object(kNSObject).requireSelf<tern::Object>("init");
    pushIdentity(L, self, kNSObject);
    return 1;
}

int lua_NSObject_alloc(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kNSObject).require("alloc");
    pushIdentity(L, ownedByScripts(NSObject::alloc()), kNSObject);
    return 1;
}

// On the engine's base object: makes self, a layout animation manager, report its completions to
// the target's scripts.
int lua_Object_setDelegate(lua_State* L) {
    ArgCheck(L, kShellErrors).object(type::Object).object(type::Object).require("setDelegate");
    if (auto* self = toObject<tern::Object>(L, 1)) {
        MyLua::setAnimationDelegate(self, toObject<tern::Object>(L, 2));
    }
    return 0;
}

// On the engine's node: checked for the scripts that call it; it schedules nothing.
int lua_Node_schedule_interval(lua_State* L) {
    static constexpr ErrorTexts kNodeErrors{texts::scripting::kArgumentError,
                                            texts::scripting::kInvalidNode};
    ArgCheck(L, kNodeErrors)
        .object(type::Node)
        .string()
        .number()
        .requireSelf<tern::Node>("schedule_interval");
    return 0;
}

}  // namespace

int tolua_NSObject_luabinding_open(lua_State* L) {
    declareTypes(L, {type::Node});
    registerGlobalClass<NSObject>(L, collect<NSObject>,
                                  {{"new", lua_NSObject_new},
                                   {"new_local", lua_NSObject_new_local},
                                   {".call", lua_NSObject_new_local, "new_local"},
                                   {"delete", lua_NSObject_delete},
                                   {"init", lua_NSObject_init},
                                   {"alloc", lua_NSObject_alloc}});
    extendClass(L, "Object", {{"setDelegate", lua_Object_setDelegate}});
    extendClass(L, "Node", {{"schedule_interval", lua_Node_schedule_interval}});
    return 1;
}

int luaopen_NSObject_luabinding(lua_State* L) {
    return tolua_NSObject_luabinding_open(L);
}
