/*
 * Makes Ed25519 key pairs and signs published file lists with OpenSSL. Signing starts in
 * fromOptions, which checks the options, compares the release with the one found in the earlier
 * tree, and loads the key last. The object it returns holds that key and release, and publish uses
 * both for each list it is given. Handles from OpenSSL and stdio sit in unique_ptrs with their own
 * deleters, so the early returns need no cleanup. Faults are printed to standard error where they
 * are found, and callers see only a status, a null or a false.
 */
#include "Signing.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/files/FileUtils.h"
#include "update/ListSignature.h"

namespace publishing {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyDeleter>;
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
// The result of fclose is dropped here, so a writer that must know its data arrived has to flush
// and sync first, as makeKey does.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The rows are 20 bytes wide; the longer name takes 18 with its terminator. The names must match
// the lists main publishes, or an earlier release would go unnoticed.
constexpr char kLists[][20] = {"filelist.plist", "filelist-hd.plist"};

KeyHandle readKey(const std::string& path) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) {
        std::fprintf(stderr, "publishupdate: cannot read the key %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    KeyHandle key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    // PEM can hold other kinds of key, such as RSA. The type is checked here because publish
    // relies on Ed25519, with its 64-byte signature and no separate digest.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        std::fprintf(stderr, "publishupdate: %s is not an Ed25519 private key in PEM\n",
                     path.c_str());
        return nullptr;
    }
    return key;
}

// The release of the signature files in an earlier server tree, 0 when it has none.
uint64_t previousRelease(const std::string& tree) {
    // The higher release of the two files counts: 4 and 7 give 7. A file that is missing or does
    // not parse adds nothing.
    uint64_t release = 0;
    for (const char* list : kLists) {
        auto text = tern::FileUtils::shared()->readFile(tree + "/" + update::signatureName(list),
                                                        update::kListSignatureLimitBytes);
        std::optional<update::ListSignature> parsed =
            text ? update::parseListSignature(*text) : std::nullopt;
        if (parsed && parsed->release > release) release = parsed->release;
    }
    return release;
}

}  // namespace

// Defined here and only declared in the header, which keeps OpenSSL out of the files that include
// it.
struct ListSigning::Key {
    KeyHandle handle;
};

int makeKey(const std::string& path) {
    KeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    // An Ed25519 public key is 32 raw bytes, printed below as 64 hexadecimal digits. It is
    // extracted before the file is created, so a failure up to here leaves nothing on disk.
    unsigned char raw[32];
    size_t length = sizeof raw;
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1) {
        std::fputs("publishupdate: cannot make a key pair\n", stderr);
        return 1;
    }
    // Created here, never replaced, readable by its owner alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "publishupdate: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    File file(::fdopen(fd, "w"));
    // No cipher is passed, so the PEM is written unencrypted and readKey can load it without a
    // passphrase.
    bool written = file && PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                                nullptr) == 1;
    // The flush must come first: fsync can store only what has already left the stdio buffer.
    written = written && std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    // Once fdopen succeeds the stream owns the descriptor and closes it; only after its failure is
    // the descriptor still ours to close.
    if (!file) ::close(fd);
    file.reset();
    // Removing the file is right only because O_EXCL proved that this call created it.
    if (!written) {
        ::unlink(path.c_str());
        std::fprintf(stderr, "publishupdate: cannot write %s\n", path.c_str());
        return 1;
    }
    // The public key is printed last, so a caller that gets one also has the private key stored.
    std::printf("%s\n", update::hexText(std::string(reinterpret_cast<char*>(raw), length)).c_str());
    return 0;
}

// A null result has two meanings, which only the status tells apart: 0 means no signing was asked
// for, anything else a fault already reported.
std::unique_ptr<ListSigning> ListSigning::fromOptions(
    const std::map<std::string, std::string>& options, int* status) {
    *status = 0;
    auto key = options.find("sign-key");
    auto release = options.find("release");
    if (key == options.end() && release == options.end()) return nullptr;
    if (key == options.end() || release == options.end()) {
        std::fputs("publishupdate: --sign-key and --release go together\n", stderr);
        *status = 2;
        return nullptr;
    }
    std::optional<uint64_t> number = update::parseRelease(release->second);
    if (!number) {
        std::fputs("publishupdate: --release must be a number from 1 to 2^63 - 1\n", stderr);
        *status = 2;
        return nullptr;
    }
    // Clients refuse a release lower than the one they hold.
    auto previous = options.find("previous");
    // Without an earlier release the bound is 0, which any release from 1 up passes. After release
    // 5, 5 is refused and 6 accepted.
    uint64_t before = previous == options.end() ? 0 : previousRelease(previous->second);
    if (*number <= before) {
        std::fprintf(stderr,
                     "publishupdate: --release must be higher than the previous release %llu\n",
                     static_cast<unsigned long long>(before));
        *status = 2;
        return nullptr;
    }
    KeyHandle handle = readKey(key->second);
    if (!handle) {
        *status = 1;
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it and new is called from this
    // member.
    return std::unique_ptr<ListSigning>(
        new ListSigning(std::make_unique<Key>(Key{std::move(handle)}), *number));
}

ListSigning::ListSigning(std::unique_ptr<Key> key, uint64_t release)
    : key_(std::move(key)), release_(release) {}

// It is defaulted here, not in the header, because deleting the key needs the complete Key type.
ListSigning::~ListSigning() = default;

// The signed message is built from the name, the release and the list's bytes, so a caller must
// pass the exact text it wrote to the list file.
bool ListSigning::publish(const std::filesystem::path& out, const std::string& listName,
                          const std::string& list) const {
    std::string message = update::signedListMessage(listName, release_, list);
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    unsigned char signature[64];
    size_t length = sizeof signature;
    // An empty message counts as a failure to sign. The digest stays null because Ed25519 does its
    // own hashing and takes the message in one call.
    if (message.empty() || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->handle.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        std::fprintf(stderr, "publishupdate: cannot sign %s\n", listName.c_str());
        return false;
    }
    std::string text = update::listSignatureText(
        {release_, std::string(reinterpret_cast<char*>(signature), length)});
    std::string path = (out / update::signatureName(listName)).string();
    if (!tern::FileUtils::writeFileAtomically(path, text)) {
        std::fprintf(stderr, "publishupdate: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace publishing
