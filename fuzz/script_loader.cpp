// The encrypted-script loader's compile step (decrypt in place, padding, compile). The first byte
// chooses how the rest is taken:
//   even: as the bytes of a file. A file that decrypts must be exactly what encrypting its
//         plaintext gives (the padding has one form), and a refused one must be wiped;
//   odd:  as a script text, encrypted with the script tool's routine. The loader must compile
//         exactly that text, up to its first NUL.
// Compiling never runs the chunk: a script's own behaviour is not the loader's.
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"
#include "fuzz/FuzzSupport.h"
#include "scripting/MyLua.h"

namespace {

[[noreturn]] void fail(const char* what) {
    fuzz::fail("script_loader", what);
}

lua_State* state() {
    static lua_State* L = luaL_newstate();
    return L;
}

void compileFile(std::string file) {
    const std::string original = file;
    lua_State* L = state();
    int top = lua_gettop(L);
    size_t length = 0;
    std::string copy = original;
    int status = crypto::decryptScriptInPlace(reinterpret_cast<unsigned char*>(copy.data()),
                                              copy.size(), &length);
    if (status != crypto::kAesOk) {
        if (status != crypto::kAesBadLength && status != crypto::kAesBadPadding)
            fail("a damaged file gives a status other than its fault");
        // A file of no whole blocks is refused untouched; one that decrypts to bad padding is
        // wiped.
        if (status == crypto::kAesBadLength && copy != original)
            fail("a file refused for its length was changed");
        if (status == crypto::kAesBadPadding && copy.find_first_not_of('\0') != std::string::npos)
            fail("a file refused for its padding is not wiped");
        if (MyLua::compileScript(L, &file, "fuzz.lua").status != status)
            fail("the loader and the cipher disagree about a damaged file");
        if (lua_gettop(L) != top) fail("a damaged file leaves something on the stack");
        return;
    }
    if (copy[length] != '\0') fail("no NUL after the plaintext");
    const std::string_view plain(copy.data(), length);
    if (crypto::encryptScript(plain) !=
        std::vector<unsigned char>(original.begin(), original.end()))
        fail("a file that decrypts is not what its plaintext encrypts to");
    MyLua::CompiledScript compiled = MyLua::compileScript(L, &file, "fuzz.lua");
    std::string_view text = plain.substr(0, plain.find('\0'));
    if (compiled.text != text) fail("the loader compiled other text than the plaintext's");
    if (lua_gettop(L) != top + 1) fail("a compile leaves other than one value");
    if ((compiled.status == 0) != (lua_type(L, -1) == LUA_TFUNCTION))
        fail("a compile status that does not match what it left");
    lua_settop(L, top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        compileFile(rest);
        return 0;
    }
    std::vector<unsigned char> file = crypto::encryptScript(rest);
    if (file.size() != crypto::aesBufferSize(crypto::AesDirection::Encrypt, rest.size()))
        fail("the script tool's file has the wrong size");
    std::string plain;
    if (crypto::decryptScript(file.data(), file.size(), &plain) != crypto::kAesOk || plain != rest)
        fail("a script does not come back from its file");
    compileFile(std::string(file.begin(), file.end()));
    return 0;
}
