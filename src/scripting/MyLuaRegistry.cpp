#include <cstdlib>

#include "scripting/MyLua.h"

namespace {

constexpr long kIdRange = 2147483647;  // ids are 0 ... 2147483646

long (*idGenerator)() = lrand48;

}  // namespace

std::unordered_map<int, tern::Retained<tern::Object>>& MyLua::delegateMap() {
    // Never destroyed: the objects it holds live until the process ends.
    static auto* map = new std::unordered_map<int, tern::Retained<tern::Object>>();
    return *map;
}

void MyLua::setIdGeneratorForTesting(long (*generator)()) {
    idGenerator = generator ? generator : lrand48;
}

int MyLua::setDelegateObject(tern::Object* object) {
    auto& map = delegateMap();
    // An id in use is drawn again: a script may still hold it, and must keep reaching its object.
    for (;;) {
        int id = static_cast<int>(idGenerator() % kIdRange);
        if (map.try_emplace(id, object).second) return id;
    }
}

tern::Object* MyLua::getDelegateObject(int id) {
    auto& map = delegateMap();
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second.get();
}
