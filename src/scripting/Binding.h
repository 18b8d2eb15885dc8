// The conventions every script binding of the shell follows, as one small set of helpers on the
// engine's binding support:
//
//   int lua_MyClient_send(lua_State* L) {
//       binding::Arguments args(L);
//       if (!args.object(shelltype::MyClient).string().end())
//           return binding::argumentError(L, args, "send");
//       auto* self = binding::toObject<MyClient>(L, 1);
//       if (!self) return binding::invalidSelf(L, "send");
//       self->send(binding::toString(L, 2));
//       return 0;
//   }
//
// Arguments are checked in order, and nothing may follow the last one; position 1 is the class
// table of a class function (`classTable`) or self of a member function (`object`). An object
// check lets nil through, a value check (point, size, rectangle, colour, bezier configuration) does
// not. An overload whose checks fail returns the wrapper registered before it under the same name
// instead of reporting (`return lua_MyLua_setAnimationDelegate00(L);`), down to the first, which
// reports. An alias registers the same wrapper under a second name, so its errors carry the first.
//
// The error helpers raise a script error and do not return. Call them while no C++ object with a
// destructor is alive in the wrapper: the script error unwinds past it.
#pragma once

#include <tolua++.h>

#include <initializer_list>

#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaObjectPush.h"

namespace binding {

using Arguments = tern::lua::ArgCheck;

// Raises "#ferror in function 'name'.", which tolua++ expands with the failed argument's number,
// its type and the expected type.
int argumentError(lua_State* L, Arguments& args, const char* function);
// Raises "invalid 'self' in function 'name'".
int invalidSelf(lua_State* L, const char* function);

// Conversions: an int takes the number truncated toward zero, a float the number rounded to float.
using tern::lua::toBoolean;
using tern::lua::toFloat;
using tern::lua::toInt;
using tern::lua::toObject;
using tern::lua::toValue;
const char* toString(lua_State* L, int index);  // the script's own text; null for nil
// Keeps the script function at `index` in the engine's reference table; the integer goes to native
// code, which calls it by that reference and removes it.
int toFunctionReference(lua_State* L, int index);

// Object results go by the identity push (one script value per live object) or by tolua++'s plain
// push under the declared type; null pushes nil either way.
template <typename T>
void pushIdentity(lua_State* L, T* object, const char* type) {
    tern::lua::pushObject(L, object, type);
}
void pushObject(lua_State* L, void* object, const char* type);
void pushString(lua_State* L, const char* text);  // nil for null
// A value result (rectangle, bezier configuration): a copy that the script owns.
using tern::lua::pushValue;
// Hands the value on top of the stack to the script collector ("new_local", ".call").
void giveToCollector(lua_State* L);

// The collector of a class registered with one: deletes the object through its virtual destructor,
// whatever its reference count.
template <typename T>
int collect(lua_State* L) {
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Registration. An open function declares the type names that its wrappers check or push, then
// registers its class in the root module.
struct Function {
    const char* name;
    lua_CFunction wrapper;
};
void declareTypes(lua_State* L, std::initializer_list<const char*> types);
void registerClass(lua_State* L, const char* name, const char* base, lua_CFunction collector,
                   std::initializer_list<Function> functions);
// Adds functions to an engine class, by its script name in the engine's module ("Node").
void extendEngineClass(lua_State* L, const char* scriptName,
                       std::initializer_list<Function> functions);

}  // namespace binding
