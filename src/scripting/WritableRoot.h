// The writable directory: what the activity's static "getPhonePath" answers, used as a plain
// prefix (it ends with '/'); "" when there is no activity or no such method. Asked anew on every
// call, as the activity's methods are.
#pragma once

#include <string>

std::string writableRoot();
