// Script bindings of the layout reader: readers over node-loader libraries, the nested-file node
// and the animation manager kept as a layout root's user object.
#include <lua.hpp>

#include "engine/bindings/EngineBindings.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// tern.LayoutReader:create([library]) -> a reader over the library (the engine's shared one when
// left out)
int readerCreate(lua_State* L) {
    // The check is built up step by step because the library is tested only when it was passed.
    ArgCheck check(L);
    check.classTable(type::LayoutReader);
    // lua_isnone is true only for an argument that was left out. An explicit nil counts as passed
    // and goes through the object check.
    if (!lua_isnone(L, 2)) check.object(type::NodeLoaderLibrary);
    check.require();
    push(L, LayoutReader::create(lua_isnone(L, 2) ? nullptr : toObject<NodeLoaderLibrary>(L, 2)));
    return 1;
}

// reader:readNodeGraphFromFile(file [, owner]) -> the root node, or nil
int readerRead(lua_State* L) {
    ArgCheck check(L);
    check.object(type::LayoutReader).string();
    if (!lua_isnone(L, 3)) check.object(type::Object);
    // requireSelf closes the chain and hands back the reader. The owner and the file name are read
    // only after it, once their types have been tested.
    LayoutReader* reader = check.requireSelf<LayoutReader>();
    Object* owner = lua_isnone(L, 3) ? nullptr : toObject<Object>(L, 3);
    push(L, reader->readNodeGraphFromFile(toString(L, 2), owner));
    return 1;
}

// manager:runAnimationsForSequenceNamed(name [, tween]) -> whether it runs
int managerRun(lua_State* L) {
    // One function serves two script names, with and without TweenDuration, so both accept the
    // optional third argument.
    LayoutAnimationManager* manager = ArgCheck(L)
                                          .object(type::LayoutAnimationManager)
                                          .string()
                                          .optionalNumber()
                                          .requireSelf<LayoutAnimationManager>();
    // Without a tween argument the duration is 0.
    float tween = lua_isnone(L, 3) ? 0 : toFloat(L, 3);
    push(L, manager->runAnimationsForSequenceNamedTweenDuration(toString(L, 2), tween));
    return 1;
}

// tern.NodeLoaderLibrary:shared() -> the engine's shared library
int libraryShared(lua_State* L) {
    // The class table is tested although it is not used further, so that a call with a dot and no
    // arguments is caught as a mistake.
    ArgCheck(L).classTable(type::NodeLoaderLibrary).require();
    push(L, NodeLoaderLibrary::shared());
    return 1;
}

}  // namespace

// Object and Node are declared here too, although their methods come from openBaseBindings and
// openNodeBindings, which openEngineBindings calls earlier.
void openLayoutBindings(lua_State* L) {
    registerObjectClasses<LayoutReader, LayoutAnimationManager, LayoutFileNode, NodeLoaderLibrary,
                          NodeLoader>();
    declareTypes(L, {type::LayoutReader, type::LayoutAnimationManager, type::LayoutFileNode,
                     type::NodeLoaderLibrary, type::NodeLoader, type::Object, type::Node});
    // NodeLoader offers scripts no methods of its own here. It is registered with an empty list.
    registerClass<NodeLoader>(L, nullptr, {});
    registerClass<NodeLoaderLibrary>(
        L, nullptr,
        {{"shared", libraryShared}, {"nodeLoader", query<&NodeLoaderLibrary::nodeLoader>}});
    registerClass<LayoutReader>(L, nullptr,
                                {{"create", readerCreate},
                                 {"readNodeGraphFromFile", readerRead},
                                 {"animationManager", getter<&LayoutReader::animationManager>}});
    // Both run names lead to managerRun, so the shorter one may also be given a tween duration.
    registerClass<LayoutAnimationManager>(
        L, nullptr,
        {{"runAnimationsForSequenceNamed", managerRun},
         {"runAnimationsForSequenceNamedTweenDuration", managerRun},
         {"stopRunningSequence", action<&LayoutAnimationManager::stopRunningSequence>},
         {"runningSequenceName", getter<&LayoutAnimationManager::runningSequenceName>},
         {"autoPlaySequenceName", getter<&LayoutAnimationManager::autoPlaySequenceName>}});
    registerClass<LayoutFileNode>(
        L, nullptr,
        {{"file", getter<&LayoutFileNode::file>}, {"fileRoot", getter<&LayoutFileNode::fileRoot>}});
}

}  // namespace tern::lua
