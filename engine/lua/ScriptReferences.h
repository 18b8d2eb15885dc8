// The references to engine objects that scripts own: the one that a script-owned factory hands
// out (NSObject "new", an action "create" that is not autoreleased) and one for each retain a
// script makes. Scripts give back only these, so a release from a script can never take the
// reference of the autorelease pool, a parent, a container or the object registry.
#pragma once

#include "engine/base/Object.h"

namespace tern::lua {

// The scripts own one more reference to the object; the caller holds it for them already.
void adoptScriptReference(Object* object);
// How many references the scripts own.
unsigned scriptReferences(const Object* object);
// Releases one reference the scripts own; false, and nothing done, when they own none.
bool releaseScriptReference(Object* object);
// Releases every reference the scripts own and returns how many there were.
unsigned releaseAllScriptReferences(Object* object);
// Hands one reference the scripts own to the autorelease pool; false when they own none.
bool autoreleaseScriptReference(Object* object);
// Called as an object dies.
void forgetScriptReferences(const Object* object);

// A new object (reference count 1) whose one reference the scripts own.
template <typename T>
T* ownedByScripts(T* object) {
    adoptScriptReference(object);
    return object;
}

}  // namespace tern::lua
