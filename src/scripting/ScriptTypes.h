// Script type names of the shell's classes: every class is registered in the root module under its
// native name. The engine's own type names are in engine/script/ScriptTypeNames.h.
#pragma once

namespace shelltype {

inline constexpr const char* NSObject = "NSObject";
inline constexpr const char* MyLua = "MyLua";
inline constexpr const char* LuaEventHandler = "LuaEventHandler";
inline constexpr const char* LuaCallFuncInterval = "LuaCallFuncInterval";
inline constexpr const char* CallLuaFunc = "CallLuaFunc";
inline constexpr const char* ScriptActionInterval = "ScriptActionInterval";
inline constexpr const char* ScriptProgressTo = "ScriptProgressTo";

inline constexpr const char* MyClient = "MyClient";
inline constexpr const char* SDKBase = "SDKBase";
inline constexpr const char* AudioManager = "AudioManager";

}  // namespace shelltype
