// "mime": base64 encoding and decoding of byte strings.
#include <openssl/evp.h>

#include <lua.hpp>
#include <string>

#include "engine/packages/PackageTexts.h"
#include "engine/packages/ScriptPackages.h"

namespace tern::lua {

namespace {

// mime.b64(data) -> base64 text (with padding, no line breaks).
int b64(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
    lua_pushlstring(L, text.data(), static_cast<size_t>(written));
    return 1;
}

// mime.unb64(text) -> the bytes, or nil and a message for text that is not base64.
int unb64(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length % 4 != 0) {
        lua_pushnil(L);
        lua_pushstring(L, texts::packages::kBase64Invalid);
        return 2;
    }
    std::string data(length / 4 * 3 + 1, '\0');
    int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(data.data()),
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(length));
    if (decoded < 0) {
        lua_pushnil(L);
        lua_pushstring(L, texts::packages::kBase64Invalid);
        return 2;
    }
    // The decoder counts the bytes that the padding stands for; they are not data.
    size_t padding = 0;
    while (padding < 2 && padding < length && text[length - 1 - padding] == '=') ++padding;
    lua_pushlstring(L, data.data(), static_cast<size_t>(decoded) - padding);
    return 1;
}

}  // namespace

int openMimePackage(lua_State* L) {
    const luaL_Reg functions[] = {{"b64", b64}, {"unb64", unb64}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace tern::lua
