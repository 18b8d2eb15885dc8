// The update check's file-list handling: a list from the server in, and for every entry a pass
// would fetch, the URL it asks for and the file its download writes. Each such path must lie under
// the writable directory and be the very path the file lookup later serves for that name; names the
// check refuses are never fetched.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/StringTable.h"
#include "engine/data/PropertyList.h"
#include "fuzz/FuzzSupport.h"
#include "update/FileList.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "file_list: the name \"%s\"\n", name.c_str());
    fuzz::fail("file_list", what);
}

const std::string kWritable = "/data/writable/";
const std::string kServerRoot = "http://127.0.0.1:8080/res/";

bool liesUnder(const std::string& path, const std::string& directory) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    return normal.size() > directory.size() && normal.compare(0, directory.size(), directory) == 0;
}

// No space, control byte, byte above 127, '?' or '#': what would end the path or change the URL.
bool carriesOnlyPathBytes(std::string_view path) {
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<tern::StringTable> list = tern::PropertyList::parseStringTable(bytes, "filelist");
    std::string refusedKey;
    if (!list || !update::acceptsListEntries(*list, &refusedKey)) return 0;
    for (const tern::StringTable::Entry& entry : *list) {
        const std::string name(entry.key);
        if (update::isOnDemandName(name) || !update::isFetchableName(name)) continue;
        std::string directory = update::downloadDirectory(kWritable, name);
        const std::string url = kServerRoot + update::urlPath(name);
        if (!carriesOnlyPathBytes(std::string_view(url).substr(kServerRoot.size())))
            fail("a URL path carrying a byte a path cannot carry", name);
        std::string path = update::downloadPath(directory, url);
        if (!liesUnder(directory + "x", kWritable))
            fail("a download directory outside the writable directory", name);
        if (!liesUnder(path, kWritable))
            fail("a download written outside the writable directory", name);
        if (path != kWritable + name)
            fail("a download written where the lookup does not look", name);
    }
    return 0;
}
