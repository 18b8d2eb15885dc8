/*
 * Decides which names and values of a file list are usable and converts names between local paths
 * and URLs. The work is on text alone, apart from the name check left to FileUtils. urlPath and
 * downloadPath belong together: what the first escapes in a file name, the second turns back when
 * it picks the file to write.
 */
#include "update/FileList.h"

#include <cctype>

#include "engine/base/StringTable.h"
#include "engine/files/FileUtils.h"
#include "update/Md5.h"

namespace update {

// A name shorter than three characters is compared whole, so "dy" gives false; the case of the
// letters counts.
bool isOnDemandName(std::string_view name) {
    return name.substr(0, 3) == "dym";
}

bool isFetchableName(const std::string& name) {
    if (!tern::FileUtils::isConfinedName(name)) return false;
    // Without a '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is the
    // last segment.
    std::string_view last = std::string_view(name).substr(name.find_last_of('/') + 1);
    return !last.empty() && last != ".";
}

// Stops at the first faulty value; on success `refusedKey` is left untouched.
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
    // Plain joining, so `rootLocal` has to bring its own final '/': "/data/" and "plist/a.plist"
    // give "/data/plist/".
    std::string local = rootLocal + name;
    size_t slash = local.find_last_of("/\\");
    return slash == std::string::npos ? local.substr(0, 1) : local.substr(0, slash + 1);
}

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes an unsigned char because isalnum is undefined for negative values other than EOF.
bool carriedAsItStands(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One pass from left to right: "a%20b" becomes "a b", and "%2541" becomes "%41", which is not
// decoded again. A '%' without two hexadecimal digits after it, as in "100%", stays as it is.
std::string decoded(std::string_view segment) {
    std::string text;
    text.reserve(segment.size());
    for (size_t i = 0; i < segment.size(); ++i) {
        int high = i + 2 < segment.size() && segment[i] == '%' ? hexValue(segment[i + 1]) : -1;
        int low = high >= 0 ? hexValue(segment[i + 2]) : -1;
        if (low >= 0) {
            text += static_cast<char>(high * 16 + low);
            // The loop's own ++i steps over the third character of the escape.
            i += 2;
        } else {
            text += segment[i];
        }
    }
    return text;
}

}  // namespace

std::string urlPath(std::string_view name) {
    std::string path;
    path.reserve(name.size());
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (carriedAsItStands(byte)) {
            path += c;
        } else {
            // A space, byte 0x20, gives "%20": the high four bits pick '2', the low four '0'.
            path += '%';
            path += kHexDigits[byte >> 4];
            path += kHexDigits[byte & 0xF];
        }
    }
    return path;
}

std::string downloadPath(const std::string& saveDir, const std::string& url) {
    return saveDir + decoded(std::string_view(url).substr(url.rfind('/') + 1));
}

}  // namespace update
