#include "engine/lua/ScriptReferences.h"

#include <unordered_map>

#include "engine/base/Object.h"

namespace tern::lua {

namespace {

// Main thread only, like every script call.
std::unordered_map<const Object*, unsigned>& owned() {
    static std::unordered_map<const Object*, unsigned> references;
    return references;
}

// Takes one owned reference off the books; false when there is none.
bool takeOne(const Object* object) {
    auto found = owned().find(object);
    if (found == owned().end()) return false;
    if (--found->second == 0) owned().erase(found);
    return true;
}

}  // namespace

void adoptScriptReference(Object* object) {
    if (object) ++owned()[object];
}

unsigned scriptReferences(const Object* object) {
    auto found = owned().find(object);
    return found == owned().end() ? 0 : found->second;
}

bool releaseScriptReference(Object* object) {
    if (!object || !takeOne(object)) return false;
    object->release();
    return true;
}

unsigned releaseAllScriptReferences(Object* object) {
    auto found = owned().find(object);
    if (found == owned().end()) return 0;
    unsigned count = found->second;
    owned().erase(found);
    // The last of them may destroy the object: nothing is read after it.
    for (unsigned left = count; left > 0; --left) object->release();
    return count;
}

bool autoreleaseScriptReference(Object* object) {
    if (!object || !takeOne(object)) return false;
    object->autorelease();
    return true;
}

void forgetScriptReferences(const Object* object) {
    owned().erase(object);
}

}  // namespace tern::lua
