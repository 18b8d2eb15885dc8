/*
 * Encrypts and decrypts buffers with AES-256 in ECB mode through OpenSSL's EVP. aes checks its
 * arguments, sets up an AesCipher for one direction and hands over to a helper, which moves the
 * input to the output buffer and works there in place. EVP's own padding is off: encrypt appends
 * the padding bytes and decryptInPlace checks and removes them, so both must agree on its form.
 * Failures come back as status codes.
 */
#include "crypto/Aes.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "crypto/CryptoTexts.h"

namespace crypto {

namespace {

// The key characters up to the first NUL, at most 32, then zero bytes; wiped when it goes.
class KeyBlock {
  public:
    KeyBlock(const char* key, size_t keyLength) {
        // The length is tested before the character is read, so the key needs no closing NUL. A
        // shorter key keeps the zero bytes that the array starts with.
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

}  // namespace

AesCipher::AesCipher(AesDirection direction, const char* key, size_t keyLength)
    : context_(EVP_CIPHER_CTX_new()) {
    KeyBlock keyBlock(key, keyLength);
    int encrypt = direction == AesDirection::Encrypt ? 1 : 0;
    if (context_ && (EVP_CipherInit_ex(context_.get(), EVP_aes_256_ecb(), nullptr, keyBlock.bytes(),
                                       nullptr, encrypt) != 1 ||
                     EVP_CIPHER_CTX_set_padding(context_.get(), 0) != 1)) {
        // A null context is how a failed set-up is remembered: cryptInPlace then returns false,
        // and callers get kAesCipherFailed.
        context_.reset();
    }
}

// Without padding and on whole blocks the context keeps nothing from one call to the next.
bool AesCipher::cryptInPlace(unsigned char* data, size_t length) {
    if (!context_) return false;
    // EVP takes int lengths; go block-aligned chunks at a time for very large inputs.
    constexpr size_t kChunk = size_t{1} << 30;
    for (size_t offset = 0; offset < length; offset += kChunk) {
        size_t part = std::min(kChunk, length - offset);
        int written = 0;
        // With padding off, EVP holds back an incomplete block: 20 bytes would write only 16. The
        // comparison with part turns such a length into a failure.
        if (EVP_CipherUpdate(context_.get(), data + offset, &written, data + offset,
                             static_cast<int>(part)) != 1 ||
            static_cast<size_t>(written) != part) {
            return false;
        }
    }
    return true;
}

// The length is checked before anything is changed, so a bad one leaves the data as it was. A
// cipher failure may leave it partly decrypted.
int AesCipher::decryptInPlace(unsigned char* data, size_t length, size_t* plaintextLength) {
    if (length == 0 || length % kAesBlockSize != 0) return kAesBadLength;
    if (!cryptInPlace(data, length)) return kAesCipherFailed;
    // Each padding byte holds the padding's length, 1 to 16. The last byte gives it, so the loop
    // starts at the second from the end; a whole block is present, which keeps the index in range.
    const unsigned char padding = data[length - 1];
    bool padded = padding != 0 && padding <= kAesBlockSize;
    for (size_t i = 2; padded && i <= padding; ++i) padded = data[length - i] == padding;
    if (!padded) {
        // Nothing of a damaged file is left behind as text.
        std::memset(data, 0, length);
        return kAesBadPadding;
    }
    size_t textLength = length - padding;
    // The NUL replaces the first padding byte, so no extra room is needed: 32 bytes ending in five
    // 5s give 27 bytes of text and a NUL at index 27.
    data[textLength] = '\0';
    if (plaintextLength) *plaintextLength = textLength;
    return kAesOk;
}

int AesCipher::encryptInPlace(unsigned char* data, size_t length) {
    return cryptInPlace(data, length) ? kAesOk : kAesCipherFailed;
}

namespace {

int decrypt(const unsigned char* input, size_t inputLength, unsigned char* output,
            size_t outputLength, AesCipher& cipher, size_t* resultLength) {
    if (inputLength == 0 || inputLength % kAesBlockSize != 0) return kAesBadLength;
    if (outputLength < inputLength) return kAesRefused;
    // memmove lets input and output overlap or be the same buffer. With separate buffers, a
    // padding failure wipes the output and leaves the input alone.
    std::memmove(output, input, inputLength);
    return cipher.decryptInPlace(output, inputLength, resultLength);
}

int encrypt(const unsigned char* input, size_t inputLength, unsigned char* output,
            size_t outputLength, AesCipher& cipher, size_t* resultLength) {
    size_t cipherLength = aesBufferSize(AesDirection::Encrypt, inputLength);
    if (outputLength < cipherLength) return kAesRefused;
    // Between 1 and 16, so the value fits the byte that memset repeats.
    size_t padding = cipherLength - inputLength;
    std::memmove(output, input, inputLength);
    std::memset(output + inputLength, static_cast<int>(padding), padding);
    int status = cipher.encryptInPlace(output, cipherLength);
    // The result length is written on success only, and a caller may pass null for it.
    if (status == kAesOk && resultLength) *resultLength = cipherLength;
    return status;
}

}  // namespace

size_t aesBufferSize(AesDirection direction, size_t length) {
    if (direction == AesDirection::Decrypt) return length;
    // Padding is added even to whole blocks, so its length can always be read back: 5 bytes need
    // 16, 16 need 32 and 0 need 16.
    return length + (kAesBlockSize - length % kAesBlockSize);
}

int aes(AesDirection direction, const unsigned char* input, size_t inputLength,
        unsigned char* output, size_t outputLength, const char* key, size_t keyLength,
        size_t* resultLength) {
    // An empty key is refused here, but one that starts with NUL passes and acts as all zero
    // bytes.
    if (!input || !output || !key || keyLength == 0) return kAesRefused;
    AesCipher cipher(direction, key, keyLength);
    if (direction == AesDirection::Decrypt) {
        return decrypt(input, inputLength, output, outputLength, cipher, resultLength);
    }
    return encrypt(input, inputLength, output, outputLength, cipher, resultLength);
}

const char* aesStatusText(int status) {
    switch (status) {
        case kAesOk:
            return texts::crypto::kAesOk;
        case kAesRefused:
            return texts::crypto::kAesRefused;
        case kAesBadLength:
            return texts::crypto::kAesBadLength;
        case kAesBadPadding:
            return texts::crypto::kAesBadPadding;
        case kAesCipherFailed:
            return texts::crypto::kAesCipherFailed;
    }
    return texts::crypto::kAesUnknown;
}

}  // namespace crypto
