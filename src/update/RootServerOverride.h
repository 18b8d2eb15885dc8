// The settings of the update check that the desktop launcher may put in place of the build's.
#pragma once

#include <string>

namespace update {

// The Java system property "zarv.rootServer", or "" when it is unset or there is no Java VM.
std::string rootServerOverride();
// The Java system property "zarv.parallelDownloads" (file requests in flight at once), or "".
std::string parallelRequestsOverride();

}  // namespace update
