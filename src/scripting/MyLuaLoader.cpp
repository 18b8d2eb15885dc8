#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"
#include "crypto/ScriptKey.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"
#include "scripting/StartScene.h"

std::map<std::string, int> MyLua::stdmap;

void MyLua::loadLua(const char* name) {
    if (!name) return;  // scripts can pass nil: the string check lets it through
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    std::string path =
        tern::FileUtils::shared()->fullPathForFilename(crypto::encryptedScriptName(name));
    std::optional<std::string> file = tern::FileUtils::shared()->readFile(path);
    const unsigned char* data =
        file ? reinterpret_cast<const unsigned char*>(file->data()) : nullptr;
    size_t size = file ? file->size() : 0;

    std::vector<unsigned char> text(crypto::aesBufferSize(crypto::AesDirection::Decrypt, size) + 1);
    text.back() = '\0';
    int status = crypto::aes(crypto::AesDirection::Decrypt, data, size, text.data(), size,
                             crypto::kScriptKey, crypto::kScriptKeyLength);
    // A missing file (no data at all) runs as an empty script; a damaged one does not run.
    if (status != crypto::kAesOk && status != crypto::kAesRefused) {
        tern::log(texts::scripting::kDamagedScript, path.c_str(), crypto::aesStatusText(status));
        return;
    }

    // The text runs up to its first NUL. Its chunk is named after the script, so that errors raised
    // later in its functions say where they come from.
    const char* source = reinterpret_cast<const char*>(text.data());
    std::string chunkName = std::string("@") + name;
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, source, std::strlen(source), chunkName.c_str()) != 0 ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::fputs(source, stdout);
        std::fflush(stdout);
        tern::log("%s", texts::scripting::kDostringError);
    }
    lua_settop(L, top);
}

void MyLua::import(const char* name) {
    if (!name) return;
    std::string key = name;
    if (key.find(".lua") == std::string::npos) key += ".lua";
    if (stdmap.count(key) != 0) return;
    stdmap[key] = 1;
    loadLua(key.c_str());
}

void MyLua::restart() {
    // The update checker starts over here first, once it exists.
    tern::TextureCache::shared()->removeAllTextures();
    tern::SpriteFrameCache::shared()->removeAllSpriteFrames();
    tern::Director::shared()->replaceScene(createStartScene());
}

bool MyLua::CreateDir(const char* path) {
    if (!path) return false;
    std::string copy = path;
    bool created = false;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (copy[i] != '/' && copy[i] != '\\') continue;
        std::string directory = copy.substr(0, i);
        if (!tern::FileUtils::directoryExists(directory)) {
            createDirectory(directory.c_str());
            // Counted only when it is really there: a directory that could not be made is no
            // success for the caller that is about to write into it.
            created = tern::FileUtils::directoryExists(directory) || created;
        }
        copy[i] = '/';
    }
    return created;
}

bool MyLua::createDirectory(const char* path) {
    mode_t previous = umask(0);
    mkdir(path, 0777);
    umask(previous);
    return true;
}
