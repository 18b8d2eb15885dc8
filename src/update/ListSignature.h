// Signed file lists. The studio signs each list it publishes with its Ed25519 key; the signature
// file published beside the list ("filelist-hd.plist.sig") carries the list's release number and
// the signature over the list's name, that number and the list's bytes, so the list keeps its
// format. What is signed holds the SHA-256 digest of the list rather than its bytes, so that
// verifying costs one fast pass over the list. The checker keeps the signature file of the list it
// stored beside it: its number is the floor below which no later list is taken, so an old release
// cannot be replayed.
//
// The signature file is two lines of text:
//     release 12
//     ed25519 <128 hexadecimal digits>
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct ListSignature {
    uint64_t release = 0;
    std::string signature;  // 64 bytes
};

// The most bytes a signature file may have.
inline constexpr size_t kListSignatureLimitBytes = 1024;
// The largest release number.
inline constexpr uint64_t kLargestRelease = (uint64_t{1} << 63) - 1;

// The name of the signature file of a list.
std::string signatureName(const std::string& listName);
// What is signed: a fixed header, the list's name, its release number and the SHA-256 digest of
// its bytes, one line each (the digest in hexadecimal).
std::string signedListMessage(std::string_view listName, uint64_t release,
                              std::string_view listBytes);
// The same for a list whose SHA-256 digest (its 32 bytes) was taken as it arrived.
std::string signedDigestMessage(std::string_view listName, uint64_t release,
                                std::string_view sha256);
// The signature file's text, and its reading (nothing unless it is exactly that form, with a
// release from 1 to kLargestRelease).
std::string listSignatureText(const ListSignature& signature);
std::optional<ListSignature> parseListSignature(std::string_view text);
// A release number in decimal digits, 1 to kLargestRelease, without leading zeros.
std::optional<uint64_t> parseRelease(std::string_view digits);
// A public key written as 64 hexadecimal digits, as its 32 bytes.
std::optional<std::string> parsePublicKey(std::string_view hex);
std::string hexText(std::string_view bytes);
// Whether `signature` is the signature of `publicKeyHex`'s key over the list. A key that is not
// 64 hexadecimal digits verifies nothing.
bool verifyListSignature(std::string_view publicKeyHex, std::string_view listName,
                         std::string_view listBytes, const ListSignature& signature);
bool verifyListDigest(std::string_view publicKeyHex, std::string_view listName,
                      std::string_view sha256, const ListSignature& signature);
// The checker's side: a list is taken only with a signature of the build's key and a release no
// lower than the stored list's. Each refusal writes one log line saying why.
class ListTrust {
  public:
    // Whether this build signs its lists (it carries a public key).
    static bool wanted();

    // The fetched signature file of the list about to be fetched. False when it is malformed or
    // its release is lower than the stored one; then the list is not fetched.
    bool takeSignature(const std::string& rootLocal, const std::string& listName,
                       std::string_view text);
    // Whether the list whose SHA-256 digest is `sha256` is what the signature taken signs with
    // `publicKeyHex`. Logs nothing, so that it may run on any thread.
    bool acceptsDigest(std::string_view publicKeyHex, const std::string& listName,
                       std::string_view sha256) const;
    // Once the list is stored under rootLocal: keeps its signature beside it. False when it cannot.
    bool keep(const std::string& rootLocal, const std::string& listName) const;
    // The signature kept beside the list stored under rootLocal, when it reads as one.
    static std::optional<ListSignature> keptSignature(const std::string& rootLocal,
                                                      const std::string& listName);
    // Whether `listBytes`, the stored list, are what its kept signature signs with
    // `publicKeyHex`. Logs nothing, so that it may run on any thread.
    static bool storedListTrusted(std::string_view publicKeyHex, const std::string& listName,
                                  const std::optional<ListSignature>& kept,
                                  std::string_view listBytes);

  private:
    std::optional<ListSignature> taken_;
};

}  // namespace update
