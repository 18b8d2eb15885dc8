// The encrypted script files: their names and their content under a key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/ScriptKey.h"

namespace crypto {

// The file that holds a script: every "lua" becomes "lcp", left to right ("luaLib/x.lua" is
// "lcpLib/x.lcp").
std::string encryptedScriptName(std::string_view scriptName);
// The reverse, for tools: every "lcp" becomes "lua".
std::string plainScriptName(std::string_view fileName);

// The file content for a script text.
std::vector<unsigned char> encryptScript(std::string_view plaintext,
                                         std::string_view key = kScriptKey);

// Decrypts file content into `plaintext` (every byte of it, NUL bytes included). Returns an
// AesStatus; on failure `plaintext` is left empty.
int decryptScript(const unsigned char* data, size_t size, std::string* plaintext,
                  std::string_view key = kScriptKey);

}  // namespace crypto
