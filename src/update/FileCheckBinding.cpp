// FileCheck for the scripts.
#include "scripting/Binding.h"
#include "update/FileCheck.h"
#include "update/UpdateBindings.h"

// Publishes the checker to Lua as a global class: scripts fetch the one object through instance()
// and call the other entries on it.
int tolua_FileCheck_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    // Held once because two script names below must reach the same C++ method.
    constexpr lua_CFunction downloadWithCB = shellMember<&FileCheck::downloadWithCB>;
    registerGlobalClass<FileCheck>(
        L, nullptr,
        {{"instance", shellClassFunction<FileCheck, &FileCheck::instance, Pushed::identity>},
         {"removeDelegate", shellMember<&FileCheck::removeDelegate>},
         {"downloadWithCB", downloadWithCB},
         {"downloadWithCB_filename", downloadWithCB, "downloadWithCB"},
         {"serverRoot", shellMember<&FileCheck::serverRoot>}});
    // Tells Lua to take one result, the value on top of the stack.
    return 1;
}

int luaopen_FileCheck_luabinding(lua_State* L) {
    return tolua_FileCheck_luabinding_open(L);
}
