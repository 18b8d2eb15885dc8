// The error texts of the shell's script bindings. Every wrapper of the shell is written on the
// engine's one binding toolkit (engine/lua/LuaBinding.h, which shows a wrapper) and checks its
// arguments with these texts:
//
//   "#ferror in function 'send'."      a failed check (tolua++ adds the argument and the types)
//   "invalid 'self' in function 'send'" a member function called on nil
//
// Object results go by the identity push (pushIdentity) where the scripts rely on one script value
// per object, by the plain push (pushPlain) otherwise. An alias registers the same wrapper under a
// second name, so its errors carry the first.
#pragma once

#include "engine/lua/LuaBinding.h"
#include "scripting/ScriptingTexts.h"

inline constexpr tern::lua::ErrorTexts kShellErrors{texts::scripting::kArgumentError,
                                                    texts::scripting::kInvalidSelf};
