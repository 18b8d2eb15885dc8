/*
 * Turns the node class table into a lookup by name: each row adds a factory for its loader, so a
 * class added to the table is found here with no further edit.
 */
#include "ui/CustomNodes.h"

#include <unordered_map>

#include "scripting/MyLua.h"

namespace gamenode {

void announce(const char* className, tern::Node* node) {
    MyLua::addNodeIntoMap(className, node);
}

tern::NodeLoader* newLoader(const std::string& className) {
    using Factory = tern::NodeLoader* (*)();
    // Built once, on the first call; the factories themselves run on each lookup.
    static const std::unordered_map<std::string, Factory> factories = {
#define GAME_NODE_FACTORY(name, kind, behaviour) \
    {#name, [] { return static_cast<tern::NodeLoader*>(name##Loader::loader()); }},
        GAME_NODE_CLASSES(GAME_NODE_FACTORY)
#undef GAME_NODE_FACTORY
    };
    auto found = factories.find(className);
    return found == factories.end() ? nullptr : found->second();
}

}  // namespace gamenode
