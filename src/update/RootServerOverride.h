// The root-server URL that the desktop launcher may put in place of the built-in ones.
#pragma once

#include <string>

namespace update {

// The Java system property "zarv.rootServer", or "" when it is unset or there is no Java VM.
std::string rootServerOverride();

}  // namespace update
