// Localization for the scripts.
#include "scripting/Binding.h"
#include "update/Localization.h"
#include "update/UpdateBindings.h"

// Makes the class global to scripts, with `instance` as a class function and `stringByKey` as a
// member.
int tolua_Localization_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    registerGlobalClass<Localization>(
        L, nullptr,
        {{"instance", shellClassFunction<Localization, &Localization::instance, Pushed::identity>},
         {"stringByKey", shellMember<&Localization::stringByKey>}});
    return 1;
}

// Lua's require looks for a C module's opener under the luaopen_ prefix.
int luaopen_Localization_luabinding(lua_State* L) {
    return tolua_Localization_luabinding_open(L);
}
