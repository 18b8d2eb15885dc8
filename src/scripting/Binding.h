// The error texts and function rows of the shell's script bindings. Every wrapper of the shell is
// written on the engine's one binding toolkit (engine/lua/LuaBinding.h, which shows a wrapper),
// most as one row (shellMember, shellClassFunction), and checks its arguments with these texts:
//
//   "#ferror in function 'send'."      a failed check (tolua++ adds the argument and the types)
//   "invalid 'self' in function 'send'" a member function called on nil
//
// Object results go by the identity push (pushIdentity) where the scripts rely on one script value
// per object, by the plain push (pushPlain) otherwise. An alias registers the same wrapper under a
// second name, so its errors carry the first.
#pragma once

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "scripting/ScriptingTexts.h"
#include "scripting/ShellScriptTypes.h"

inline constexpr tern::lua::ErrorTexts kShellErrors{texts::scripting::kArgumentError,
                                                    texts::scripting::kInvalidSelf};

// The shell's function rows: the toolkit's rows with the shell's texts, errors naming the function
// as its registration does. An object result goes by the plain push unless the row asks for the
// identity push; `fallback` is the form registered before, for a later form of an overload.
template <auto member, tern::lua::Pushed how = tern::lua::Pushed::plain, auto fallback = nullptr>
int shellMember(lua_State* L) {
    return tern::lua::memberFunction<member, kShellErrors, how, fallback>(L);
}
// A member that Self inherits, checked and reported as Self's.
template <typename Self, auto member, tern::lua::Pushed how = tern::lua::Pushed::plain>
int shellInherited(lua_State* L) {
    return tern::lua::memberFunction<member, kShellErrors, how, nullptr, Self>(L);
}
template <typename Class, auto function, tern::lua::Pushed how = tern::lua::Pushed::plain,
          auto fallback = nullptr>
int shellClassFunction(lua_State* L) {
    return tern::lua::classFunction<Class, function, kShellErrors, how, fallback>(L);
}
