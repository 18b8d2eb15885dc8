// AES-256 in ECB mode with the padding of the encrypted script files, and its buffer-size rule.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <memory>

namespace crypto {

enum class AesDirection { Decrypt, Encrypt };

// Results of `aes`. Damaged input is refused before anything is decrypted or written past the
// buffers.
enum AesStatus : int {
    kAesOk = 0,
    kAesRefused = -1,       // no input, an empty key, or an output buffer too small
    kAesBadLength = -2,     // decrypting: empty, or not a whole number of 16-byte blocks
    kAesBadPadding = -3,    // decrypting: the last byte p is 0 or above 16, or not all p are p
    kAesCipherFailed = -4,  // the cipher library refused (out of memory)
};

constexpr size_t kAesBlockSize = 16;
constexpr size_t kAesKeySize = 32;

// Bytes of output buffer for `length` input bytes: the same when decrypting; when encrypting the
// next multiple of 16 above it (1 to 16 bytes of padding, never 0).
size_t aesBufferSize(AesDirection direction, size_t length);

// AES-256-ECB in one direction under one key block, set up once for any number of buffers. The key
// block is wiped once the key is expanded, the expanded key when the cipher goes.
class AesCipher {
  public:
    AesCipher(AesDirection direction, const char* key, size_t keyLength);

    // Decrypts `length` bytes of `data` in place (a decrypting cipher). The last p bytes must all
    // hold p, 1 <= p <= 16; they are the padding, and a NUL is written where the plaintext ends,
    // whose length goes to `plaintextLength`. A damaged buffer is wiped.
    int decryptInPlace(unsigned char* data, size_t length, size_t* plaintextLength);
    // Encrypts `length` bytes (whole blocks, padding included) of `data` in place (an encrypting
    // cipher).
    int encryptInPlace(unsigned char* data, size_t length);

  private:
    struct ContextFree {
        void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
    };
    bool cryptInPlace(unsigned char* data, size_t length);

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context_;
};

// Encrypts or decrypts `input` into `output` under the key block made from `key` (its characters up
// to the first NUL, at most 32, filled with zero bytes).
//
// Encrypting pads with p = 16 - length % 16 bytes of value p; `output` must hold
// aesBufferSize(Encrypt, length) bytes. Decrypting needs `outputLength` >= `inputLength`, removes
// the padding and writes a NUL where the plaintext ends. `resultLength`, when given, receives the
// ciphertext length or the plaintext length.
int aes(AesDirection direction, const unsigned char* input, size_t inputLength,
        unsigned char* output, size_t outputLength, const char* key, size_t keyLength,
        size_t* resultLength = nullptr);

// A short description of a failure status, for error messages.
const char* aesStatusText(int status);

}  // namespace crypto
