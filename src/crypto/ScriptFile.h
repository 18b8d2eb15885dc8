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

// Decrypts file content in place: on success the plaintext (NUL bytes included) starts at `data`,
// a NUL follows it and `plaintextLength` receives its length; a damaged file is wiped. Returns an
// AesStatus. The loader and the script tool both go through here; the script key's cipher is set up
// once per thread.
int decryptScriptInPlace(unsigned char* data, size_t size, size_t* plaintextLength,
                         std::string_view key = kScriptKey);

// Decrypts file content into `plaintext` (every byte of it, NUL bytes included). Returns an
// AesStatus; on failure `plaintext` is left empty.
int decryptScript(const unsigned char* data, size_t size, std::string* plaintext,
                  std::string_view key = kScriptKey);

}  // namespace crypto
