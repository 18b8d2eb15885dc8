/*
 * Turns signature files into checked values and back, and verifies file lists with Ed25519 through
 * OpenSSL. The signed message is rebuilt from the list's name, the release and the list's SHA-256,
 * so a change to one of the three makes verification fail. ListTrust holds the signature between
 * its calls: takeSignature comes first, then acceptsDigest on the digest of the fetched list, then
 * keep once the list is stored. The file that keep writes gives the next takeSignature its lowest
 * accepted release.
 */
#include "update/ListSignature.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "update/Digest.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTrust.h"

namespace update {

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;
// Binds a signature to this use, so that nothing else the key may sign passes for a list.
constexpr std::string_view kMessageHeader = "zarv update list 1\n";
// The space at the end is part of the field name, so field() returns the value without it.
constexpr std::string_view kReleaseField = "release ";
constexpr std::string_view kSignatureField = "ed25519 ";

// With unique_ptr these deleters free the OpenSSL objects on each way out of verifyListDigest, the
// early returns included.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length must be exactly two digits per byte, and one bad digit refuses the whole text. "a5"
// gives 10 << 4 | 5, the byte 165.
std::optional<std::string> hexBytes(std::string_view hex, size_t bytes) {
    if (hex.size() != 2 * bytes) return std::nullopt;
    std::string out(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        int high = hexDigit(hex[2 * i]);
        int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out[i] = static_cast<char>(high << 4 | low);
    }
    return out;
}

// One "NAME VALUE\n" line at the front of `text`: its value, and `text` moved past it.
std::optional<std::string_view> field(std::string_view& text, std::string_view name) {
    // `text` moves only when the whole line was found; on failure it stays where it was.
    if (text.substr(0, name.size()) != name) return std::nullopt;
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = text.substr(name.size(), end - name.size());
    text.remove_prefix(end + 1);
    return value;
}

void refuse(const std::string& why) {
    tern::log(texts::update::kListRefused, why.c_str());
}

// Should this come back empty, signedDigestMessage builds no message and the verification fails.
std::string sha256(std::string_view bytes) {
    DigestStream digest = DigestStream::sha256();
    digest.add(bytes.data(), bytes.size());
    return digest.finish();
}

}  // namespace

std::optional<uint64_t> parseRelease(std::string_view digits) {
    // Nineteen digits are at most 9999999999999999999, which still fits in 64 bits, so the sum
    // below cannot overflow; the limit of 2^63 - 1 is then checked on the finished number.
    // Refusing a leading '0' also refuses the release 0 and leaves each number a single spelling.
    if (digits.empty() || digits.size() > 19 || digits[0] == '0') return std::nullopt;
    uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > kLargestRelease) return std::nullopt;
    return number;
}

std::string signatureName(const std::string& listName) {
    return listName + ".sig";
}

std::string signedListMessage(std::string_view listName, uint64_t release,
                              std::string_view listBytes) {
    return signedDigestMessage(listName, release, sha256(listBytes));
}

// Signer and verifier must build the same bytes, so a change to the order, the line ends or the
// letter case of the digest makes existing signatures fail. For release 12 of "filelist-hd.plist"
// the lines after the header are that name, "12" and 64 lower-case digits.
std::string signedDigestMessage(std::string_view listName, uint64_t release,
                                std::string_view sha256) {
    if (sha256.empty()) return {};  // signs and verifies nothing
    std::string message(kMessageHeader);
    message.append(listName).append("\n").append(std::to_string(release)).append("\n");
    message.append(hexText(sha256));
    return message.append("\n");
}

// Writes the form that parseListSignature reads, so a signature kept on disk can be read again;
// the two must change together.
std::string listSignatureText(const ListSignature& signature) {
    std::string text(kReleaseField);
    text.append(std::to_string(signature.release)).append("\n");
    text.append(kSignatureField).append(hexText(signature.signature)).append("\n");
    return text;
}

std::optional<ListSignature> parseListSignature(std::string_view text) {
    if (text.size() > kListSignatureLimitBytes) return std::nullopt;
    std::optional<std::string_view> release = field(text, kReleaseField);
    // When the release line is missing, `release` itself is passed on as the empty result, so one
    // test below covers both fields.
    std::optional<std::string_view> signature = release ? field(text, kSignatureField) : release;
    // Bytes left after the second line refuse the file. A carriage return before a line end stays
    // in the value and fails the digit checks that follow.
    if (!signature || !text.empty()) return std::nullopt;
    std::optional<uint64_t> number = parseRelease(*release);
    std::optional<std::string> bytes = hexBytes(*signature, kSignatureBytes);
    if (!number || !bytes) return std::nullopt;
    return ListSignature{*number, std::move(*bytes)};
}

std::optional<std::string> parsePublicKey(std::string_view hex) {
    return hexBytes(hex, kKeyBytes);
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    // Read as unsigned char, since a negative char shifted right would index outside the digits.
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

bool verifyListSignature(std::string_view publicKeyHex, std::string_view listName,
                         std::string_view listBytes, const ListSignature& signature) {
    return verifyListDigest(publicKeyHex, listName, sha256(listBytes), signature);
}

// Rebuilds the message from the caller's name and digest and the signature's own release, so that
// number is covered by the signature as well. A malformed key, a signature of another length or a
// failing OpenSSL call all give false.
bool verifyListDigest(std::string_view publicKeyHex, std::string_view listName,
                      std::string_view sha256, const ListSignature& signature) {
    std::optional<std::string> raw = parsePublicKey(publicKeyHex);
    if (!raw || signature.signature.size() != kSignatureBytes) return false;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw->data()),
        raw->size()));
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest type passed to OpenSSL must be null, and the
    // message goes in with one call rather than in pieces.
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    std::string message = signedDigestMessage(listName, signature.release, sha256);
    // EVP_DigestVerify returns 0 or a negative number on failure, so the result is compared with 1
    // and not used as a truth value.
    return !message.empty() &&
           EVP_DigestVerify(
               context.get(), reinterpret_cast<const unsigned char*>(signature.signature.data()),
               signature.signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
               message.size()) == 1;
}

bool ListTrust::wanted() {
    // A key that is present but malformed still counts as wanted; verification then refuses each
    // list.
    return !updateTrust().listKey.empty();
}

bool ListTrust::takeSignature(const std::string& rootLocal, const std::string& listName,
                              std::string_view text) {
    // Overwrites the signature of an earlier call even when the text is malformed. After a false
    // result `taken_` is empty, so acceptsDigest and keep return false too.
    taken_ = parseListSignature(text);
    if (!taken_) {
        refuse(texts::update::kListSignatureMalformed);
        return false;
    }
    std::optional<ListSignature> kept = keptSignature(rootLocal, listName);
    // Without a readable kept signature the floor is 0, below the smallest release that parses.
    // With release 12 kept, 11 is refused and 12 is taken again.
    uint64_t floor = kept ? kept->release : 0;
    if (taken_->release < floor) {
        refuse(tern::format(texts::update::kListReleaseOlder,
                            static_cast<unsigned long long>(taken_->release),
                            static_cast<unsigned long long>(floor)));
        taken_.reset();
        return false;
    }
    return true;
}

bool ListTrust::acceptsDigest(std::string_view publicKeyHex, const std::string& listName,
                              std::string_view sha256) const {
    // Reads `taken_` without a lock, so takeSignature must not run on this object at the same
    // time.
    return taken_ && verifyListDigest(publicKeyHex, listName, sha256, *taken_);
}

// Raises the floor for later checks. Called before the list itself is stored, it would leave a
// signature beside a list it does not belong to.
bool ListTrust::keep(const std::string& rootLocal, const std::string& listName) const {
    return taken_ && tern::FileUtils::writeFileAtomically(rootLocal + signatureName(listName),
                                                          listSignatureText(*taken_));
}

std::optional<ListSignature> ListTrust::keptSignature(const std::string& rootLocal,
                                                      const std::string& listName) {
    auto text = tern::FileUtils::shared()->readFile(rootLocal + signatureName(listName),
                                                    kListSignatureLimitBytes);
    return text ? parseListSignature(*text) : std::nullopt;
}

// The caller reads `kept` beforehand with keptSignature, so this does no reading of its own.
bool ListTrust::storedListTrusted(std::string_view publicKeyHex, const std::string& listName,
                                  const std::optional<ListSignature>& kept,
                                  std::string_view listBytes) {
    return kept && verifyListSignature(publicKeyHex, listName, listBytes, *kept);
}

}  // namespace update
