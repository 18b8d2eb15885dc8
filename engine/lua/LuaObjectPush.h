// The object-identity push: one script value per live engine object, forgotten when the object
// dies, so that no script value ever leads to a destroyed object.
#pragma once

#include <cstdint>

#include "engine/base/Object.h"

struct lua_State;

namespace tern::lua {

// Pushes the script value of a live object under a type name: the same userdata for as long as
// the script keeps it, a fresh one otherwise. `object` is the pointer as the type name's class
// sees it; `uniqueId` and `referenceSlot` are those of its engine object. A null object pushes
// nil; so does an unregistered type name (logged), so the stack always grows by one.
void pushObjectIdentity(lua_State* L, uint32_t uniqueId, int* referenceSlot, void* object,
                        const char* typeName);

template <typename T>
void pushIdentity(lua_State* L, T* object, const char* typeName) {
    Object* base = object;
    pushObjectIdentity(L, base ? base->uniqueId() : 0, base ? base->scriptReferenceSlot() : nullptr,
                       static_cast<void*>(object), typeName);
}

// Called as an object dies: detaches every script value that stands for it (identity pushes and
// plain tolua++ pushes under the engine's types), so those values read as null from then on and a
// later object at the same address gets a value of its own.
void forgetObject(lua_State* L, Object* object);

// Cuts the script value at `index` loose from its native pointer, as forgetObject does, for a
// value whose object is about to die and that forgetObject would not find (its pointer is not its
// engine object's address).
void detachValue(lua_State* L, int index);

}  // namespace tern::lua
