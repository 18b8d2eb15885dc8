// The writable directory as the Java activity reports it.
#pragma once

#include <string>

namespace update {

// The activity's static "getPhonePath"; "" when the method cannot be found.
std::string activityPhonePath();

}  // namespace update
