#include "crypto/Aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace crypto {

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key characters up to the first NUL, at most 32, then zero bytes; wiped when it goes.
class KeyBlock {
  public:
    KeyBlock(const char* key, size_t keyLength) {
        size_t length = 0;
        while (length < keyLength && length < kAesKeySize && key[length] != '\0') ++length;
        std::memcpy(bytes_, key, length);
    }
    KeyBlock(const KeyBlock&) = delete;
    KeyBlock& operator=(const KeyBlock&) = delete;
    ~KeyBlock() { OPENSSL_cleanse(bytes_, sizeof bytes_); }

    const unsigned char* bytes() const { return bytes_; }

  private:
    unsigned char bytes_[kAesKeySize] = {};
};

// Runs AES-256-ECB over `length` bytes (a multiple of 16) of `data` in place. Freeing the context
// wipes the expanded key.
bool cryptInPlace(AesDirection direction, unsigned char* data, size_t length, const KeyBlock& key) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    int encrypt = direction == AesDirection::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key.bytes(), nullptr,
                          encrypt) != 1) {
        return false;
    }
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // EVP takes int lengths; go block-aligned chunks at a time for very large inputs.
    constexpr size_t kChunk = size_t{1} << 30;
    for (size_t offset = 0; offset < length; offset += kChunk) {
        size_t part = std::min(kChunk, length - offset);
        int written = 0;
        if (EVP_CipherUpdate(context.get(), data + offset, &written, data + offset,
                             static_cast<int>(part)) != 1 ||
            static_cast<size_t>(written) != part) {
            return false;
        }
    }
    return true;
}

int decrypt(const unsigned char* input, size_t inputLength, unsigned char* output,
            size_t outputLength, const KeyBlock& key, size_t* resultLength) {
    if (inputLength == 0 || inputLength % kAesBlockSize != 0) return kAesBadLength;
    if (outputLength < inputLength) return kAesRefused;
    std::memmove(output, input, inputLength);
    if (!cryptInPlace(AesDirection::Decrypt, output, inputLength, key)) return kAesCipherFailed;
    size_t padding = output[inputLength - 1];
    if (padding == 0 || padding > kAesBlockSize) {
        // Nothing of a damaged file is left behind as text.
        std::memset(output, 0, inputLength);
        return kAesBadPadding;
    }
    size_t plaintextLength = inputLength - padding;
    output[plaintextLength] = '\0';
    if (resultLength) *resultLength = plaintextLength;
    return kAesOk;
}

int encrypt(const unsigned char* input, size_t inputLength, unsigned char* output,
            size_t outputLength, const KeyBlock& key, size_t* resultLength) {
    size_t cipherLength = aesBufferSize(AesDirection::Encrypt, inputLength);
    if (outputLength < cipherLength) return kAesRefused;
    size_t padding = cipherLength - inputLength;
    std::memmove(output, input, inputLength);
    std::memset(output + inputLength, static_cast<int>(padding), padding);
    if (!cryptInPlace(AesDirection::Encrypt, output, cipherLength, key)) return kAesCipherFailed;
    if (resultLength) *resultLength = cipherLength;
    return kAesOk;
}

}  // namespace

size_t aesBufferSize(AesDirection direction, size_t length) {
    if (direction == AesDirection::Decrypt) return length;
    return length + (kAesBlockSize - length % kAesBlockSize);
}

int aes(AesDirection direction, const unsigned char* input, size_t inputLength,
        unsigned char* output, size_t outputLength, const char* key, size_t keyLength,
        size_t* resultLength) {
    if (!input || !output || !key || keyLength == 0) return kAesRefused;
    KeyBlock keyBlock(key, keyLength);
    if (direction == AesDirection::Decrypt) {
        return decrypt(input, inputLength, output, outputLength, keyBlock, resultLength);
    }
    return encrypt(input, inputLength, output, outputLength, keyBlock, resultLength);
}

const char* aesStatusText(int status) {
    switch (status) {
        case kAesOk:
            return "ok";
        case kAesRefused:
            return "no input, no key or too small a buffer";
        case kAesBadLength:
            return "its length is not a whole number of 16-byte blocks";
        case kAesBadPadding:
            return "its padding is wrong (damaged, or written with another key)";
        case kAesCipherFailed:
            return "the cipher could not be set up";
    }
    return "unknown failure";
}

}  // namespace crypto
