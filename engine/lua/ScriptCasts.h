// The checked tolua.cast. A cast that keeps a value's class or names one of its bases goes through
// as tolua++'s does. Any other cast claims something of the object, so it is made only from one
// engine object class to another, and only when the object is of the class named (when that
// class's test is registered; every function checks again what it receives). Everything else, a
// value or a service named as something it is not, gives nil.
#pragma once

#include "engine/base/Object.h"
#include "engine/lua/ScriptTypes.h"

struct lua_State;

namespace tern::lua {

using ObjectClassTest = bool (*)(Object*);

void registerObjectClass(const char* typeName, ObjectClassTest test);

template <typename T>
bool isObjectOf(Object* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// The test of each class, under its script type name.
template <typename... T>
void registerObjectClasses() {
    (registerObjectClass(ScriptType<T>::name, isObjectOf<T>), ...);
}

// Replaces tolua.cast on a state where tolua++ is open.
void installCheckedCast(lua_State* L);

}  // namespace tern::lua
