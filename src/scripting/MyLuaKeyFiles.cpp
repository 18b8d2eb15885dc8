#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace {

// Key files live in "userdatas/" of the writable directory (a plain prefix that ends with '/').
std::string keyFilePath(const char* key) {
    return tern::FileUtils::shared()->writablePath() + "userdatas/" + key;
}

}  // namespace

const char* MyLua::readerStringFromFile(const char* key) {
    std::optional<std::string> bytes = tern::FileUtils::shared()->readFile(keyFilePath(key));
    if (!bytes) {
        tern::log(texts::scripting::kKeyFileMissing, key);
        return nullptr;
    }
    return tern::String::create(std::move(*bytes))->c_str();
}
