// The signature file's reading: only the exact two-line form, with a release the client can hold.
#include <gtest/gtest.h>

#include <string>

#include "update/ListSignature.h"

namespace {

// Passes texts to the signature parser and writes each accepted one back, then gives the verifier
// malformed keys. The 128 digits here spell 64 bytes, the length of an Ed25519 signature.
const std::string kHex(128, 'a');

TEST(ListSignature, OnlyTheExactFormIsRead) {
    struct Case {
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"release 12\ned25519 " + kHex + "\n", true},
        {"release 9223372036854775807\ned25519 " + kHex + "\n", true},
        {"release 9223372036854775808\ned25519 " + kHex + "\n", false},  // past 2^63 - 1
        {"release 99999999999999999999\ned25519 " + kHex + "\n", false},
        {"release 0\ned25519 " + kHex + "\n", false},
        {"release 012\ned25519 " + kHex + "\n", false},
        {"release -1\ned25519 " + kHex + "\n", false},
        {"release 12 \ned25519 " + kHex + "\n", false},
        {"release 12\ned25519 " + kHex, false},                   // no line end
        {"release 12\ned25519 " + kHex + "\nmore\n", false},      // a line more
        {"release 12\ned25519 " + kHex.substr(2) + "\n", false},  // 63 bytes
        {"release 12\ned25519 " + kHex + "aa\n", false},
        {"release 12\ned25519 " + std::string(127, 'a') + "g\n", false},
        {"ed25519 " + kHex + "\nrelease 12\n", false},
        {"release 12\r\ned25519 " + kHex + "\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<update::ListSignature> read = update::parseListSignature(c.text);
        EXPECT_EQ(read.has_value(), c.read);
        // Only a text rightly read is written back: an empty optional must not be dereferenced,
        // and a text wrongly accepted has already failed the check above, which lets the loop go
        // on.
        if (read && c.read) {
            EXPECT_EQ(update::listSignatureText(*read), c.text);
        }
    }
}

TEST(ListSignature, AKeyThatIsNot64HexadecimalDigitsVerifiesNothing) {
    // The signature has the full 64 bytes, so its length gives no reason for refusal.
    update::ListSignature signature{1, std::string(64, '\0')};
    // In turn: no digits, 62 digits (31 bytes, one short), and the right length but with no
    // hexadecimal digit.
    for (const std::string& key : {std::string(), std::string(62, '0'), std::string(64, 'x')}) {
        EXPECT_FALSE(update::verifyListSignature(key, "filelist.plist", "list", signature)) << key;
    }
}

}  // namespace
