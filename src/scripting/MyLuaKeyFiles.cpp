#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "platform/ActivityMethods.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace {

// "userdatas/" of the writable directory, or "" (logged) when there is none. A relative root is
// none too: it would land wherever the process runs, or among the resources.
std::string keyFileDirectory() {
    std::string root = javaactivity::callForString(activitymethod::kGetPhonePath);
    if (!tern::FileUtils::isAbsolutePath(root)) {
        tern::log("%s", texts::scripting::kNoWritableRoot);
        return "";
    }
    return root + "userdatas/";
}

}  // namespace

bool MyLua::isKeyFileName(std::string_view key) {
    bool plain = !key.empty() && key.find_first_of(std::string_view("/\\\0", 3)) == key.npos &&
                 key != "." && key != "..";
    if (!plain) tern::log(texts::scripting::kKeyRefused, std::string(key).c_str());
    return plain;
}

const char* MyLua::readerStringFromFile(const char* key) {
    if (!isKeyFileName(key ? key : "")) return nullptr;
    std::string directory = keyFileDirectory();
    // Read by absolute path: a key file is never a resource found through the search paths.
    std::optional<std::string> bytes;
    if (!directory.empty()) bytes = tern::FileUtils::shared()->readFile(directory + key);
    if (!bytes) {
        tern::log(texts::scripting::kKeyFileMissing, key);
        return nullptr;
    }
    return tern::String::create(std::move(*bytes))->c_str();
}

void MyLua::writeStringtoFile_string(const char* key, const char* value) {
    if (!isKeyFileName(key ? key : "")) return;
    std::string directory = keyFileDirectory();
    if (directory.empty()) return;
    if (!tern::FileUtils::directoryExists(directory) && !CreateDir(directory.c_str())) return;
    tern::FileUtils::writeFileAtomically(directory + key, value ? value : "");
}
