// The update check's reading of a file list: which entries a pass takes, and where a listed file is
// written. FileCheck and URLDownload go through here; so does the file-list fuzz target.
#pragma once

#include <string>
#include <string_view>

namespace tern {
class StringTable;
}

namespace update {

// Names that begin with "dym" are fetched on demand only, never by a pass.
bool isOnDemandName(std::string_view name);

// A name a pass may fetch: confined under the writable directory (FileUtils::isConfinedName) and
// naming a file there, not a directory (an empty or "." last segment: "a/", ".", "a/.").
bool isFetchableName(const std::string& name);

// A list from the server is taken only when every value is an MD5 text: false, with the first
// faulty key in `refusedKey`, otherwise.
bool acceptsListEntries(const tern::StringTable& list, std::string* refusedKey);

// The directory a pass hands the download of `name` (ending with '/').
std::string downloadDirectory(const std::string& rootLocal, const std::string& name);

// `name` as the path of a URL: in each segment between the '/', every byte that a path cannot carry
// as it stands (a space, '%', '?', '#', a byte above 127 …) is written as %XX. Letters, digits,
// "-._~", the sub-delimiters, ':' and '@' stay as they are.
std::string urlPath(std::string_view name);

// Where a download into `saveDir` writes the body of `url`: the directory and the URL's last
// segment, its %XX written back as the bytes they stand for (so urlPath's encoding gives the
// listed name back).
std::string downloadPath(const std::string& saveDir, const std::string& url);

}  // namespace update
