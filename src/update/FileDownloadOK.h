// Tells a script requester that its on-demand file is present.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace update {

// Calls the global script function "callDownloadFinished" with the requester and the file's
// full path.
void fileDownloadOK(tern::Object* requester, const std::string& path);

}  // namespace update
