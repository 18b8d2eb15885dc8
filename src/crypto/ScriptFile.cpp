/*
 * Converts script names and script contents between plain and encrypted form. Both name functions
 * share one replacement helper, and the content functions leave the cipher work to the AES code.
 * `decryptScript` copies the file into the caller's string and decrypts that copy in place, so its
 * input stays unchanged.
 */
#include "crypto/ScriptFile.h"

#include "crypto/Aes.h"

namespace crypto {

namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    // The search resumes behind each match, so inserted text is never searched again. `from` must
    // not be empty, or `start` would stop advancing.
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
    // The data pointer of an empty view may be null, which `aes` would refuse as no input; a real
    // address lets an empty script encrypt to one block of padding.
    const unsigned char* input =
        plaintext.empty() ? &kNoText : reinterpret_cast<const unsigned char*>(plaintext.data());
    // Padding is always added: 20 bytes of text need 32, and 16 bytes also need 32.
    std::vector<unsigned char> file(aesBufferSize(AesDirection::Encrypt, plaintext.size()));
    int status = aes(AesDirection::Encrypt, input, plaintext.size(), file.data(), file.size(),
                     key.data(), key.size());
    if (status != kAesOk) file.clear();
    return file;
}

int decryptScriptInPlace(unsigned char* data, size_t size, size_t* plaintextLength,
                         std::string_view key) {
    if (key.empty()) return kAesRefused;
    if (key != std::string_view(kScriptKey, kScriptKeyLength)) {
        AesCipher cipher(AesDirection::Decrypt, key.data(), key.size());
        return cipher.decryptInPlace(data, size, plaintextLength);
    }
    // A cipher context changes while it works, so each thread keeps its own.
    thread_local AesCipher scriptCipher(AesDirection::Decrypt, kScriptKey, kScriptKeyLength);
    return scriptCipher.decryptInPlace(data, size, plaintextLength);
}

int decryptScript(const unsigned char* data, size_t size, std::string* plaintext,
                  std::string_view key) {
    plaintext->assign(reinterpret_cast<const char*>(data), size);
    size_t length = 0;
    int status = decryptScriptInPlace(reinterpret_cast<unsigned char*>(plaintext->data()), size,
                                      &length, key);
    // Until here the string has the size of the encrypted file; the cut drops the padding.
    plaintext->resize(status == kAesOk ? length : 0);
    return status;
}

}  // namespace crypto
