#include "crypto/ScriptFile.h"

#include "crypto/Aes.h"

namespace crypto {

namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t found; (found = text.find(from, start)) != std::string_view::npos;
         start = found + from.size()) {
        result.append(text, start, found - start).append(to);
    }
    result.append(text, start);
    return result;
}

}  // namespace

std::string encryptedScriptName(std::string_view scriptName) {
    return replaceAll(scriptName, "lua", "lcp");
}

std::string plainScriptName(std::string_view fileName) {
    return replaceAll(fileName, "lcp", "lua");
}

std::vector<unsigned char> encryptScript(std::string_view plaintext, std::string_view key) {
    static const unsigned char kNoText = 0;
    const unsigned char* input =
        plaintext.empty() ? &kNoText : reinterpret_cast<const unsigned char*>(plaintext.data());
    std::vector<unsigned char> file(aesBufferSize(AesDirection::Encrypt, plaintext.size()));
    int status = aes(AesDirection::Encrypt, input, plaintext.size(), file.data(), file.size(),
                     key.data(), key.size());
    if (status != kAesOk) file.clear();
    return file;
}

int decryptScript(const unsigned char* data, size_t size, std::string* plaintext,
                  std::string_view key) {
    plaintext->clear();
    std::vector<unsigned char> buffer(aesBufferSize(AesDirection::Decrypt, size) + 1);
    size_t length = 0;
    int status = aes(AesDirection::Decrypt, data, size, buffer.data(), buffer.size() - 1,
                     key.data(), key.size(), &length);
    if (status == kAesOk) plaintext->assign(reinterpret_cast<const char*>(buffer.data()), length);
    return status;
}

}  // namespace crypto
