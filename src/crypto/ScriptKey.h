// The key of the encrypted script files: the build setting GAME_SCRIPT_KEY, which the shell and the
// script tool are both built with.
#pragma once

#include <cstddef>

#ifndef GAME_SCRIPT_KEY
#error "GAME_SCRIPT_KEY must be set by the build"
#endif

namespace crypto {

inline constexpr char kScriptKey[] = GAME_SCRIPT_KEY;
inline constexpr size_t kScriptKeyLength = sizeof(kScriptKey) - 1;
static_assert(kScriptKeyLength == 10, "the script key has 10 characters");

}  // namespace crypto
