#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <optional>
#include <string>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"
#include "scripting/StartScene.h"

std::map<std::string, int> MyLua::stdmap;

namespace {

// Far above what the game's scripts nest, far below what exhausts a thread's stack: each level is
// a protected call and a compile on the native stack.
constexpr int kMaxLoadNesting = 100;
// Far above the largest script the game ships; a larger file is refused before it is read.
constexpr size_t kMaxScriptBytes = size_t{128} << 20;

int loadNesting = 0;

class NestedLoad {
  public:
    NestedLoad() { ++loadNesting; }
    ~NestedLoad() { --loadNesting; }
    NestedLoad(const NestedLoad&) = delete;
    NestedLoad& operator=(const NestedLoad&) = delete;
};

}  // namespace

void MyLua::loadLua(const char* name) {
    if (!name) return;  // scripts can pass nil: the string check lets it through
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    tern::FileUtils* files = tern::FileUtils::shared();
    std::string path = files->fullPathForFilename(crypto::encryptedScriptName(name));
    if (loadNesting >= kMaxLoadNesting) {
        tern::log(texts::scripting::kLoadsTooDeep, path.c_str(), kMaxLoadNesting);
        return;
    }
    NestedLoad nested;

    // A missing or unreadable file runs as an empty script; a refused or damaged one does not run.
    tern::FileUtils::ReadFailure failure{};
    std::optional<std::string> file = files->readFile(path, kMaxScriptBytes, &failure);
    if (!file && failure == tern::FileUtils::ReadFailure::Refused) return;
    int top = lua_gettop(L);
    CompiledScript compiled = compileScript(L, file ? &*file : nullptr, name);
    if (compiled.status < 0) {
        // Reported as any script that fails, then why: a damaged file or another key.
        tern::log("%s", texts::scripting::kDostringError);
        tern::log(texts::scripting::kDamagedScript, path.c_str(),
                  crypto::aesStatusText(compiled.status));
        return;
    }
    if (compiled.status != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::fwrite(compiled.text.data(), 1, compiled.text.size(), stdout);
        std::fflush(stdout);
        tern::log("%s", texts::scripting::kDostringError);
        const char* error = lua_tostring(L, -1);
        tern::log(texts::scripting::kScriptError, error ? error : luaL_typename(L, -1));
    }
    lua_settop(L, top);
}

MyLua::CompiledScript MyLua::compileScript(lua_State* L, std::string* file, const char* name) {
    const char* text = "";
    size_t length = 0;
    if (file) {
        int status = crypto::decryptScriptInPlace(reinterpret_cast<unsigned char*>(file->data()),
                                                  file->size(), &length);
        if (status != crypto::kAesOk) return {status, {}};
        text = file->data();
        // The text runs up to its first NUL.
        if (const void* nul = std::memchr(text, '\0', length)) {
            length = static_cast<size_t>(static_cast<const char*>(nul) - text);
        }
    }
    // The chunk is named after the script, so that errors raised later in its functions say where
    // they come from; like every script file, it is compiled from source text only.
    std::string chunkName = std::string("@") + name;
    return {tern::loadSourceChunk(L, text, length, chunkName.c_str()), {text, length}};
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
    // Done at the start of the next frame: a script that restarts from inside the update
    // checker's own call (its first script runs from the checker's finish) must not start the
    // checker over under that call.
    tern::mainthread::post([] {
        resetUpdateCheck();
        tern::TextureCache::shared()->removeAllTextures();
        tern::SpriteFrameCache::shared()->removeAllSpriteFrames();
        tern::Director::shared()->replaceScene(createStartScene());
    });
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
    // 0777 whatever the file-mode mask, which stays as it is: directories are made on the network
    // worker too, and a mask changed for a moment would reach what other threads create meanwhile.
    if (::mkdir(path, 0777) == 0) ::chmod(path, 0777);
    return true;
}
