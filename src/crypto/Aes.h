// AES-256 in ECB mode with the padding of the encrypted script files, and its buffer-size rule.
#pragma once

#include <cstddef>

namespace crypto {

enum class AesDirection { Decrypt, Encrypt };

// Results of `aes`. Damaged input is refused before anything is decrypted or written past the
// buffers.
enum AesStatus : int {
    kAesOk = 0,
    kAesRefused = -1,       // no input, an empty key, or an output buffer too small
    kAesBadLength = -2,     // decrypting: empty, or not a whole number of 16-byte blocks
    kAesBadPadding = -3,    // decrypting: the last byte is 0 or above 16
    kAesCipherFailed = -4,  // the cipher library refused (out of memory)
};

constexpr size_t kAesBlockSize = 16;
constexpr size_t kAesKeySize = 32;

// Bytes of output buffer for `length` input bytes: the same when decrypting; when encrypting the
// next multiple of 16 above it (1 to 16 bytes of padding, never 0).
size_t aesBufferSize(AesDirection direction, size_t length);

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
