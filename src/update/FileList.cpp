#include "update/FileList.h"

#include "engine/base/StringTable.h"
#include "engine/files/FileUtils.h"
#include "update/Md5.h"

namespace update {

bool isOnDemandName(std::string_view name) {
    return name.substr(0, 3) == "dym";
}

bool isFetchableName(const std::string& name) {
    if (!tern::FileUtils::isConfinedName(name)) return false;
    std::string_view last = std::string_view(name).substr(name.find_last_of('/') + 1);
    return !last.empty() && last != ".";
}

bool acceptsListEntries(const tern::StringTable& list, std::string* refusedKey) {
    for (const tern::StringTable::Entry& entry : list) {
        if (!isMd5Text(entry.value)) {
            *refusedKey = entry.key;
            return false;
        }
    }
    return true;
}

std::string downloadDirectory(const std::string& rootLocal, const std::string& name) {
    std::string local = rootLocal + name;
    size_t slash = local.find_last_of("/\\");
    return slash == std::string::npos ? local.substr(0, 1) : local.substr(0, slash + 1);
}

std::string downloadPath(const std::string& saveDir, const std::string& url) {
    return saveDir + url.substr(url.rfind('/') + 1);
}

}  // namespace update
