// The engine's extra bindings: tern.crypto (MD5, AES), tern.native (dialogs and links, which a
// headless engine can only log) and tern.network (connection status).
#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/evp.h>

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/packages/PackageTexts.h"
#include "engine/packages/ScriptPackages.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// --- crypto ------------------------------------------------------------------------------------

// tern.crypto.encryptAES256(data, key) and decryptAES256(data, key) -> nil. The engine's AES
// functions take their key length from the platform's crypto settings, and this system configures
// none (the game's scripts have their own cipher in the shell), so the key-length query reports 0
// and the functions give nil.
int aes256(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_pushnil(L);
    return 1;
}

// tern.crypto.md5(data [, raw]) -> 32 lower-case hex digits, or the 16 digest bytes when raw.
int md5(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    bool raw = lua_toboolean(L, 2) != 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!EVP_Digest(data, length, digest, &digestLength, EVP_md5(), nullptr)) {
        return luaL_error(L, "%s", texts::packages::kMd5Unavailable);
    }
    if (raw) {
        lua_pushlstring(L, reinterpret_cast<const char*>(digest), digestLength);
        return 1;
    }
    static const char kHex[] = "0123456789abcdef";
    char text[2 * EVP_MAX_MD_SIZE];
    for (unsigned int i = 0; i < digestLength; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    lua_pushlstring(L, text, 2 * digestLength);
    return 1;
}

// --- native ------------------------------------------------------------------------------------

// tern.native.showAlert(title, message [, buttonLabel])
int showAlert(lua_State* L) {
    const char* title = luaL_checkstring(L, 1);
    const char* message = luaL_checkstring(L, 2);
    const char* button = luaL_optstring(L, 3, "OK");
    log(texts::packages::kAlertShown, title, message, button);
    return 0;
}

// tern.native.openURL(url)
int openURL(lua_State* L) {
    log(texts::packages::kUrlOpened, luaL_checkstring(L, 1));
    return 0;
}

// --- network -----------------------------------------------------------------------------------

// tern.network.status() -> "connected" when a network interface other than loopback is up with an
// address, else "none".
int status(lua_State* L) {
    bool connected = false;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (ifaddrs* entry = interfaces; entry && !connected; entry = entry->ifa_next) {
            connected = entry->ifa_addr && (entry->ifa_flags & IFF_UP) &&
                        (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
        }
        freeifaddrs(interfaces);
    }
    lua_pushstring(L, connected ? "connected" : "none");
    return 1;
}

// Sets module[name] to a new table holding `functions`.
void registerTable(lua_State* L, const char* name, const luaL_Reg* functions) {
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    lua_setfield(L, -2, name);
}

}  // namespace

void openExtraBindings(lua_State* L) {
    StackGuard guard(L);
    lua_getglobal(L, scripttype::Module);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, scripttype::Module);
    }
    const luaL_Reg crypto[] = {
        {"encryptAES256", aes256}, {"decryptAES256", aes256}, {"md5", md5}, {nullptr, nullptr}};
    const luaL_Reg native[] = {{"showAlert", showAlert}, {"openURL", openURL}, {nullptr, nullptr}};
    const luaL_Reg network[] = {{"status", status}, {nullptr, nullptr}};
    registerTable(L, "crypto", crypto);
    registerTable(L, "native", native);
    registerTable(L, "network", network);
    lua_pop(L, 1);
}

}  // namespace tern::lua
