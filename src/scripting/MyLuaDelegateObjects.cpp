// The object registry: native objects reach the scripts as ids. Entries are never removed, so an
// id stays valid for the life of the process.
#include <cstdlib>
#include <ctime>

#include "engine/base/Dictionary.h"
#include "scripting/MyLua.h"

namespace {

constexpr long kIdRange = 0x7FFFFFFF;

// Made on first use and never destroyed, like everything it holds.
tern::Dictionary* registry() {
    static tern::Dictionary* map = [] {
        srand48(static_cast<long>(std::time(nullptr)));
        return new tern::Dictionary();
    }();
    return map;
}

}  // namespace

int MyLua::setDelegateObject(tern::Object* object) {
    tern::Dictionary* map = registry();
    long id = lrand48() % kIdRange;
    // An id in use is drawn again, so that an id a script holds never reaches another object.
    while (map->objectForKey(id)) id = lrand48() % kIdRange;
    map->setObject(object, id);
    return static_cast<int>(id);
}

tern::Object* MyLua::getDelegateObject(int id) {
    return registry()->objectForKey(static_cast<long>(id));
}
