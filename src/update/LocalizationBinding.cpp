// Localization for the scripts.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "update/Localization.h"
#include "update/UpdateBindings.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kLocalization = shelltype::Localization;

int lua_Localization_instance(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kLocalization).require("instance");
    pushIdentity(L, Localization::instance(), kLocalization);
    return 1;
}

int lua_Localization_stringByKey(lua_State* L) {
    Localization* self = ArgCheck(L, kShellErrors)
                             .object(kLocalization)
                             .string()
                             .requireSelf<Localization>("stringByKey");
    push(L, self->stringByKey(toCString(L, 2)));
    return 1;
}

}  // namespace

int tolua_Localization_luabinding_open(lua_State* L) {
    declareTypes(L, {kLocalization, type::Object});
    registerObjectClass(kLocalization, isObjectOf<Localization>);
    registerGlobalClass(
        L, kLocalization, type::Object, nullptr,
        {{"instance", lua_Localization_instance}, {"stringByKey", lua_Localization_stringByKey}});
    return 1;
}

int luaopen_Localization_luabinding(lua_State* L) {
    return tolua_Localization_luabinding_open(L);
}
