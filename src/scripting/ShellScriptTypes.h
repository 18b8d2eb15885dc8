// The shell's script classes, one row each: the C++ class, its script name (the native name, in the
// root module) and its script base. A row gives shelltype::X for the name and ScriptType<X> for the
// binding templates, whose registration (registerGlobalClass<X>) takes name and base from it. The
// engine's rows are in engine/script/ScriptTypeNames.h.
#pragma once

#include "engine/lua/ScriptTypes.h"

#define SHELL_SCRIPT_CLASS(Class, Name, BaseClass) \
    namespace shelltype {                          \
    inline constexpr char Name[] = #Name;          \
    }                                              \
    template <>                                    \
    struct tern::lua::ScriptType<Class> : tern::lua::ScriptClass<shelltype::Name, BaseClass> {};
#define SHELL_CLASS(Name, BaseClass) \
    class Name;                      \
    SHELL_SCRIPT_CLASS(::Name, Name, BaseClass)

SHELL_CLASS(NSObject, tern::Object)
SHELL_CLASS(MyLua, tern::Object)
SHELL_CLASS(LuaEventHandler, tern::Layer)
SHELL_CLASS(LuaCallFuncInterval, tern::ActionInterval)
SHELL_CLASS(CallLuaFunc, tern::CallFunc)
SHELL_CLASS(ScriptActionInterval, tern::ActionInterval)
SHELL_CLASS(ScriptProgressTo, tern::ProgressTo)
SHELL_CLASS(MyClient, tern::Object)
SHELL_CLASS(SDKBase, ::NSObject)
SHELL_CLASS(AudioManager, tern::AudioDelegate)
SHELL_CLASS(FileCheck, tern::Object)
SHELL_CLASS(Localization, tern::Object)
SHELL_CLASS(LayoutProxy, tern::Layer)
SHELL_CLASS(LayerLoader, void)
SHELL_CLASS(ScrollLayer, tern::Layer)
SHELL_CLASS(StrokeLabel, tern::TtfLabel)
SHELL_CLASS(TextField, tern::Object)

// cardlSprite is an alias of a node template (ui/CustomNodes.h), which cannot be declared ahead:
// its name is here, its row beside its binding.
namespace shelltype {
inline constexpr char cardlSprite[] = "cardlSprite";
}

#undef SHELL_CLASS
#undef SHELL_SCRIPT_CLASS
