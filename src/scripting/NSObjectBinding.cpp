// NSObject for the scripts, and the two functions its binding adds to engine classes.
#include "engine/base/Object.h"
#include "engine/nodes/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/NSObject.h"
#include "scripting/ScriptTypes.h"
#include "scripting/ScriptingTexts.h"

namespace {

using binding::Arguments;
namespace type = tern::scripttype;
constexpr const char* kNSObject = shelltype::NSObject;

int lua_NSObject_new(lua_State* L) {
    Arguments args(L);
    if (!args.classTable(kNSObject).end()) return binding::argumentError(L, args, "new");
    binding::pushIdentity(L, new NSObject(), kNSObject);
    return 1;
}

// Also ".call", which a script reaches by calling the class table: NSObject().
int lua_NSObject_new_local(lua_State* L) {
    Arguments args(L);
    if (!args.classTable(kNSObject).end()) return binding::argumentError(L, args, "new_local");
    binding::pushIdentity(L, new NSObject(), kNSObject);
    binding::giveToCollector(L);
    return 1;
}

int lua_NSObject_delete(lua_State* L) {
    Arguments args(L);
    if (!args.object(kNSObject).end()) return binding::argumentError(L, args, "delete");
    auto* self = binding::toObject<NSObject>(L, 1);
    if (!self) return binding::invalidSelf(L, "delete");
    delete self;
    return 0;
}

int lua_NSObject_init(lua_State* L) {
    Arguments args(L);
    if (!args.object(kNSObject).end()) return binding::argumentError(L, args, "init");
    auto* self = binding::toObject<NSObject>(L, 1);
    if (!self) return binding::invalidSelf(L, "init");
    binding::pushIdentity(L, self->init(), kNSObject);
    return 1;
}

int lua_NSObject_alloc(lua_State* L) {
    Arguments args(L);
    if (!args.classTable(kNSObject).end()) return binding::argumentError(L, args, "alloc");
    binding::pushIdentity(L, NSObject::alloc(), kNSObject);
    return 1;
}

// On the engine's base object: makes self, a layout animation manager, report its completions to
// the target's scripts.
int lua_Object_setDelegate(lua_State* L) {
    Arguments args(L);
    if (!args.object(type::Object).object(type::Object).end()) {
        return binding::argumentError(L, args, "setDelegate");
    }
    return 0;
}

// On the engine's node: checked for the scripts that call it; it schedules nothing.
int lua_Node_schedule_interval(lua_State* L) {
    Arguments args(L);
    if (!args.object(type::Node).string().number().end()) {
        return binding::argumentError(L, args, "schedule_interval");
    }
    if (!binding::toObject<tern::Node>(L, 1)) {
        return luaL_error(L, scriptingtext::kInvalidNode, "schedule_interval");
    }
    return 0;
}

}  // namespace

int tolua_NSObject_luabinding_open(lua_State* L) {
    binding::declareTypes(L, {kNSObject, type::Object, type::Node});
    binding::registerClass(L, kNSObject, type::Object, binding::collect<NSObject>,
                           {{"new", lua_NSObject_new},
                            {"new_local", lua_NSObject_new_local},
                            {".call", lua_NSObject_new_local},
                            {"delete", lua_NSObject_delete},
                            {"init", lua_NSObject_init},
                            {"alloc", lua_NSObject_alloc}});
    binding::extendEngineClass(L, "Object", {{"setDelegate", lua_Object_setDelegate}});
    binding::extendEngineClass(L, "Node", {{"schedule_interval", lua_Node_schedule_interval}});
    return 1;
}

int luaopen_NSObject_luabinding(lua_State* L) {
    return tolua_NSObject_luabinding_open(L);
}
