// FileCheck for the scripts.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "update/FileCheck.h"
#include "update/UpdateBindings.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kFileCheck = shelltype::FileCheck;

int lua_FileCheck_instance(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kFileCheck).require("instance");
    pushIdentity(L, FileCheck::instance(), kFileCheck);
    return 1;
}

int lua_FileCheck_removeDelegate(lua_State* L) {
    FileCheck* self = ArgCheck(L, kShellErrors)
                          .object(kFileCheck)
                          .object(type::Object)
                          .requireSelf<FileCheck>("removeDelegate");
    self->removeDelegate(toObject<tern::Object>(L, 2));
    return 0;
}

int lua_FileCheck_downloadWithCB(lua_State* L) {
    FileCheck* self = ArgCheck(L, kShellErrors)
                          .object(kFileCheck)
                          .object(type::Object)
                          .string()
                          .requireSelf<FileCheck>("downloadWithCB");
    self->downloadWithCB(toObject<tern::Object>(L, 2), toCString(L, 3));
    return 0;
}

int lua_FileCheck_serverRoot(lua_State* L) {
    FileCheck* self =
        ArgCheck(L, kShellErrors).object(kFileCheck).requireSelf<FileCheck>("serverRoot");
    push(L, self->serverRoot());
    return 1;
}

}  // namespace

int tolua_FileCheck_luabinding_open(lua_State* L) {
    declareTypes(L, {kFileCheck, type::Object});
    registerObjectClass(kFileCheck, isObjectOf<FileCheck>);
    registerGlobalClass(L, kFileCheck, type::Object, nullptr,
                        {{"instance", lua_FileCheck_instance},
                         {"removeDelegate", lua_FileCheck_removeDelegate},
                         {"downloadWithCB", lua_FileCheck_downloadWithCB},
                         {"downloadWithCB_filename", lua_FileCheck_downloadWithCB},
                         {"serverRoot", lua_FileCheck_serverRoot}});
    return 1;
}

int luaopen_FileCheck_luabinding(lua_State* L) {
    return tolua_FileCheck_luabinding_open(L);
}
