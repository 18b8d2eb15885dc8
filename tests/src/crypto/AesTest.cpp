/*
 * Checks the project's AES routine against OpenSSL in both directions. One helper encrypts through
 * the routine and another runs OpenSSL with padding switched off, so tests can see the raw padding
 * bytes or build blocks with chosen endings. The cases cover buffer sizes, padding, the building
 * of the key block, refused arguments and damaged input. Expected statuses separate bad arguments,
 * bad lengths and bad padding, and guard bytes show whether the output was touched where it should
 * not be.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Aes.h"

namespace crypto {
namespace {

using Bytes = std::vector<unsigned char>;

// Ten characters long, which is the key length that the calls in these tests pass along with it.
const char kKey[] = "q3m8v1x7kd";

// Plain AES-256-ECB straight from OpenSSL, as an independent reference for the routine.
Bytes referenceCrypt(bool encrypt, const Bytes& data, const std::string& keyText) {
    // The block starts as zeros, so a key shorter than 32 characters is filled up with zeros and a
    // longer one is cut at 32.
    unsigned char keyBlock[32] = {};
    std::memcpy(keyBlock, keyText.data(), std::min<size_t>(keyText.size(), 32));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_256_ecb(), nullptr, keyBlock, nullptr, encrypt ? 1 : 0);
    // Without OpenSSL's padding the data must be whole 16-byte blocks. In return decryption leaves
    // the padding bytes in the output, and the update call alone delivers everything, so no final
    // call is needed.
    EVP_CIPHER_CTX_set_padding(context, 0);
    Bytes out(data.size());
    int written = 0;
    EVP_CipherUpdate(context, out.data(), &written, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

// Encrypts into a buffer of exactly the size aesBufferSize names and expects it to be filled
// completely, so callers may take the result's size as the file's size.
Bytes encrypt(const Bytes& plain, const char* key = kKey, size_t keyLength = 10) {
    static const unsigned char kNothing = 0;  // an empty text still needs an address
    Bytes out(aesBufferSize(AesDirection::Encrypt, plain.size()));
    size_t length = 0;
    EXPECT_EQ(aes(AesDirection::Encrypt, plain.empty() ? &kNothing : plain.data(), plain.size(),
                  out.data(), out.size(), key, keyLength, &length),
              kAesOk);
    EXPECT_EQ(length, out.size());
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(AesBufferSize, DecryptKeepsTheLengthEncryptAddsOneToSixteenBytes) {
    struct Case {
        size_t length, encrypted;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {32, 48}, {1000, 1008}};
    for (const Case& c : cases) {
        EXPECT_EQ(aesBufferSize(AesDirection::Encrypt, c.length), c.encrypted) << c.length;
        EXPECT_EQ(aesBufferSize(AesDirection::Decrypt, c.length), c.length) << c.length;
    }
}

TEST(Aes, ThirtyTwoBytesGiveFortyEightWhoseLastBlockIsSixteenSixteens) {
    Bytes plain = text("0123456789abcdef0123456789ABCDEF");
    ASSERT_EQ(plain.size(), 32u);
    Bytes file = encrypt(plain);
    ASSERT_EQ(file.size(), 48u);

    // The reference does not strip padding, so all 48 bytes come back and the last block can be
    // inspected. As 32 is a multiple of 16, that block is padding alone: sixteen bytes of value
    // 16.
    Bytes raw = referenceCrypt(false, file, kKey);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 32), plain);
    EXPECT_EQ(Bytes(raw.begin() + 32, raw.end()), Bytes(16, 16));
}

TEST(Aes, PaddingBytesAllHoldTheirCount) {
    for (size_t length : {1, 5, 15, 17, 31}) {
        Bytes raw = referenceCrypt(false, encrypt(Bytes(length, 'x')), kKey);
        // For a length of 17 this gives 15, so the raw text ends in fifteen bytes of value 15.
        size_t padding = 16 - length % 16;
        EXPECT_EQ(Bytes(raw.begin() + length, raw.end()), Bytes(padding, padding)) << length;
    }
}

TEST(Aes, RoundTripsEveryLengthAndEndsThePlaintextWithNul) {
    // 0 to 49 passes three block boundaries, with lengths just before, on and after each.
    for (size_t length = 0; length <= 49; ++length) {
        Bytes plain(length);
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<unsigned char>('a' + i % 26);
        Bytes file = encrypt(plain);

        // One byte more than the routine is told about; its 0xEE must survive the call.
        Bytes out(file.size() + 1, 0xEE);
        size_t plainLength = 0;
        ASSERT_EQ(aes(AesDirection::Decrypt, file.data(), file.size(), out.data(), file.size(),
                      kKey, 10, &plainLength),
                  kAesOk);
        EXPECT_EQ(plainLength, length);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + length), plain);
        // The NUL always has room inside the stated length, since at least one padding byte
        // follows the plaintext.
        EXPECT_EQ(out[length], 0) << "no NUL after " << length << " bytes";
        EXPECT_EQ(out[file.size()], 0xEE) << "wrote past the output length";
    }
}

TEST(Aes, KeyBlockTakesTheKeyUpToItsFirstNulAndAtMost32Characters) {
    Bytes plain = text("return 1");
    Bytes padded = plain;
    // The text has 8 characters, so 8 bytes of value 8 complete the block that the unpadded
    // reference needs.
    padded.resize(16, 8);
    EXPECT_EQ(encrypt(plain, "abc", 3), referenceCrypt(true, padded, "abc"));
    // The stated length is 7, but the key ends at the NUL after "abc", so both calls use the same
    // key block.
    EXPECT_EQ(encrypt(plain, "abc\0zzz", 7), encrypt(plain, "abc", 3));
    std::string longKey(40, 'k');
    // Index 35 lies beyond the 32 characters used, so the changed letter must make no difference.
    // The "abd" case below is the counterpart: a change within the used part must show.
    longKey[35] = 'z';
    EXPECT_EQ(encrypt(plain, longKey.c_str(), 40), encrypt(plain, longKey.c_str(), 32));
    EXPECT_NE(encrypt(plain, "abd", 3), encrypt(plain, "abc", 3));
}

TEST(Aes, MatchesPlainAes256EcbOverTheKeyBlock) {
    Bytes plain = text("print('hello')");
    Bytes padded = plain;
    // The text has 14 characters, so two bytes of value 2 fill the block.
    padded.resize(16, 2);
    EXPECT_EQ(encrypt(plain), referenceCrypt(true, padded, kKey));
}

TEST(Aes, RefusesMissingInputEmptyKeyAndSmallBuffersWithoutTouchingTheOutput) {
    Bytes file = encrypt(text("x = 1"));
    Bytes out(32, 0xEE);
    EXPECT_EQ(aes(AesDirection::Decrypt, nullptr, 16, out.data(), 16, kKey, 10), kAesRefused);
    EXPECT_EQ(aes(AesDirection::Decrypt, file.data(), 16, out.data(), 16, kKey, 0), kAesRefused);
    // Decryption needs an output as long as its input, so 15 is one byte short for 16. Encrypting
    // 16 bytes needs 32, so 31 is one short in the next call.
    EXPECT_EQ(aes(AesDirection::Decrypt, file.data(), 16, out.data(), 15, kKey, 10), kAesRefused);
    EXPECT_EQ(aes(AesDirection::Encrypt, file.data(), 16, out.data(), 31, kKey, 10), kAesRefused);
    EXPECT_EQ(aes(AesDirection::Encrypt, file.data(), 16, out.data(), 32, nullptr, 10),
              kAesRefused);
    // One buffer serves all the refused calls, so a write by any of them would show here.
    EXPECT_EQ(out, Bytes(32, 0xEE));
}

// A block that decrypts to 'a's and then `tail`.
Bytes blockEndingWith(const Bytes& tail) {
    // The tail may be at most 16 bytes long; at 16 no 'a' is left in front of it.
    Bytes plain(16 - tail.size(), 'a');
    plain.insert(plain.end(), tail.begin(), tail.end());
    return referenceCrypt(true, plain, kKey);
}
Bytes blockEndingWith(unsigned char lastByte) {
    return blockEndingWith(Bytes{lastByte});
}

TEST(Aes, DamagedInputIsRefusedInsideItsBuffers) {
    Bytes good = encrypt(text("x = 1"));
    struct Case {
        const char* what;
        Bytes file;
        int status;
    } cases[] = {
        {"empty", Bytes(), kAesBadLength},
        {"15 bytes", Bytes(good.begin(), good.begin() + 15), kAesBadLength},
        {"17 bytes",
         [&] {
             // 19 characters encrypt to 32 bytes. Cutting them to 17 leaves one whole block and a
             // single stray byte.
             Bytes b = encrypt(text("0123456789abcdefXYZ"));
             b.resize(17);
             return b;
         }(),
         kAesBadLength},
        {"last byte 0", blockEndingWith(0), kAesBadPadding},
        {"last byte 17", blockEndingWith(17), kAesBadPadding},
        {"last byte 255", blockEndingWith(255), kAesBadPadding},
        {"2, then a 5 where a 2 belongs", blockEndingWith(Bytes{5, 2}), kAesBadPadding},
        {"five 5s, the first a 4", blockEndingWith(Bytes{4, 5, 5, 5, 5}), kAesBadPadding},
        {"sixteen 16s, the first a 15",
         [] {
             // The last byte, 16, claims the whole block as padding, so the wrong value sits at
             // the farthest place the check has to reach.
             Bytes tail(16, 16);
             tail[0] = 15;
             return blockEndingWith(tail);
         }(),
         kAesBadPadding},
        {"a good block, then one whose 3 padding bytes differ",
         [&] {
             Bytes b = encrypt(text("0123456789abcdef"));
             // The final 3 is a valid count, but the byte before it is 1, so looking at the last
             // byte alone would accept this block.
             Bytes last = blockEndingWith(Bytes{3, 1, 3});
             // Replaces the second block, which was pure padding. In ECB mode blocks do not depend
             // on each other, so the first one still decrypts correctly.
             std::copy(last.begin(), last.end(), b.begin() + 16);
             return b;
         }(),
         kAesBadPadding},
    };
    for (const Case& c : cases) {
        // Exactly sized copies, so the sanitizer build sees any read or write past them.
        std::unique_ptr<unsigned char[]> input(new unsigned char[c.file.size()]);
        std::copy(c.file.begin(), c.file.end(), input.get());
        std::unique_ptr<unsigned char[]> output(new unsigned char[c.file.size() + 1]);
        output[c.file.size()] = 0;
        EXPECT_EQ(aes(AesDirection::Decrypt, input.get(), c.file.size(), output.get(),
                      c.file.size(), kKey, 10),
                  c.status)
            << c.what;
        EXPECT_EQ(output[c.file.size()], 0) << c.what;
    }
}

// OpenSSL's own padding (PKCS#7, as "openssl enc -aes-256-ecb" writes) is the file format's.
TEST(Aes, DecryptsWhatOpenSslPadsItself) {
    unsigned char keyBlock[32] = {};
    std::memcpy(keyBlock, kKey, 10);
    for (size_t length = 0; length <= 33; ++length) {
        Bytes plain(length, 'p');
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, keyBlock, nullptr), 1);
        // Padding adds at most 16 bytes, so this holds both the update's output and the final
        // block.
        Bytes file(length + 16);
        int written = 0;
        int last = 0;
        EVP_EncryptUpdate(context, file.data(), &written, plain.data(), static_cast<int>(length));
        // The padded last block is written only by this call, behind what the update has produced,
        // so the file's length is the sum of both counts.
        EVP_EncryptFinal_ex(context, file.data() + written, &last);
        EVP_CIPHER_CTX_free(context);
        file.resize(static_cast<size_t>(written + last));

        Bytes out(file.size());
        size_t plainLength = 0;
        ASSERT_EQ(aes(AesDirection::Decrypt, file.data(), file.size(), out.data(), out.size(), kKey,
                      10, &plainLength),
                  kAesOk)
            << length;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + plainLength), plain) << length;
    }
}

}  // namespace
}  // namespace crypto
