// The device functions of MyLua for the scripts, class functions like the rest of MyLua.
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"

// Makes MyLua's web view, edit view, URL and installation functions callable from Lua. Each row
// pairs the name the scripts use with a wrapper instantiated from the address of the native
// function, so renaming a native function breaks the build here, while a changed string only shows
// when a script calls it.
void openMyLuaDeviceFunctions(lua_State* L) {
    using tern::lua::extendGlobalClass;
    // Extends the script class named by shelltype::MyLua and does not register it: the class
    // itself has to come from another registration.
    extendGlobalClass(L, shelltype::MyLua,
                      {{"deviceToken", shellClassFunction<MyLua, &MyLua::deviceToken>},
                       {"uniqueInstallationIdentifier",
                        shellClassFunction<MyLua, &MyLua::uniqueInstallationIdentifier>},
                       {"callWebView", shellClassFunction<MyLua, &MyLua::callWebView>},
                       {"removeWebView", shellClassFunction<MyLua, &MyLua::removeWebView>},
                       {"wkaddr", shellClassFunction<MyLua, &MyLua::wkaddr>},
                       {"openURL", shellClassFunction<MyLua, &MyLua::openURL>},
                       {"callEditView", shellClassFunction<MyLua, &MyLua::callEditView>},
                       {"removeEditView", shellClassFunction<MyLua, &MyLua::removeEditView>},
                       {"getEditText", shellClassFunction<MyLua, &MyLua::getEditText>},
                       {"setEditText", shellClassFunction<MyLua, &MyLua::setEditText>},
                       {"setEditHint", shellClassFunction<MyLua, &MyLua::setEditHint>}});
}
