#include "update/Md5.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace update {

namespace {

constexpr size_t kReadSize = 1024;

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

Digest newDigest() {
    Digest digest(EVP_MD_CTX_new());
    EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr);
    return digest;
}

std::string finish(EVP_MD_CTX* digest) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest, bytes, &length);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

void Md5Stream::Free::operator()(EVP_MD_CTX* context) const {
    EVP_MD_CTX_free(context);
}

Md5Stream::Md5Stream() : digest_(newDigest().release()) {}

void Md5Stream::add(const char* bytes, size_t length) {
    EVP_DigestUpdate(digest_.get(), bytes, length);
}

std::string Md5Stream::finish() {
    return update::finish(digest_.get());
}

std::string md5Text(std::string_view bytes) {
    Digest digest = newDigest();
    EVP_DigestUpdate(digest.get(), bytes.data(), bytes.size());
    return finish(digest.get());
}

std::string fileMd5Text(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return "";
    Digest digest = newDigest();
    unsigned char buffer[kReadSize];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        EVP_DigestUpdate(digest.get(), buffer, count);
    }
    return finish(digest.get());
}

bool isMd5Text(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool sameMd5(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace update
