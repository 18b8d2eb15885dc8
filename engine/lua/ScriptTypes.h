// The C++ type of each engine script type with its base, for the templates that push and check
// natives by their C++ type and for registration (ScriptType<Node>::name is "tern.Node"), made from
// the rows of engine/script/ScriptTypeNames.h. Classes are only declared here, so every layer that
// binds functions reaches the whole table. A class of another binding (the shell's) adds its row
// the same way, with its script base (ScriptClass).
#pragma once

#include <type_traits>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern {

#define TERN_DECLARE_CLASS(Class, Base) class Class;
TERN_SCRIPT_CLASSES(TERN_DECLARE_CLASS)
#undef TERN_DECLARE_CLASS

namespace lua {

template <const char* typeName>
struct TypeName {
    static constexpr const char* name = typeName;
};

template <typename T>
struct ScriptType;

// The row of a class: its type name and its script base (void for none), from which its
// registration takes both.
template <const char* typeName, typename BaseClass>
struct ScriptClass : TypeName<typeName> {
    using Base = BaseClass;
};

// The script name of T's base ("" for none).
template <typename T>
constexpr const char* scriptBaseName() {
    using Base = typename ScriptType<T>::Base;
    if constexpr (std::is_void_v<Base>) {
        return "";
    } else {
        return ScriptType<Base>::name;
    }
}

// Values are copied into script-owned userdata; everything else is an engine object or service.
template <typename T>
inline constexpr bool isScriptValue = false;

#define TERN_SCRIPT_TYPE(Type, Base) \
    template <>                      \
    struct ScriptType<Type> : ScriptClass<scripttype::Type, Base> {};
#define TERN_SCRIPT_VALUE(Type)  \
    TERN_SCRIPT_TYPE(Type, void) \
    template <>                  \
    inline constexpr bool isScriptValue<Type> = true;
TERN_SCRIPT_CLASSES(TERN_SCRIPT_TYPE)
TERN_SCRIPT_VALUES(TERN_SCRIPT_VALUE)
#undef TERN_SCRIPT_VALUE
#undef TERN_SCRIPT_TYPE

// The name of T in its module: the type name without the module's prefix ("Node" for "tern.Node").
template <typename T>
constexpr const char* scriptName() {
    return ScriptType<T>::name + sizeof(scripttype::Module);
}

}  // namespace lua
}  // namespace tern
