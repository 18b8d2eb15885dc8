/*
 * Feeds bytes piecewise into an OpenSSL digest context, which is dropped at the first failure and
 * by finish(); a null context thus marks a dead stream, on which add() does nothing.
 */
#include "update/Digest.h"

#include <openssl/evp.h>

namespace update {

DigestStream DigestStream::md5() {
    return DigestStream(EVP_md5());
}

DigestStream DigestStream::sha256() {
    return DigestStream(EVP_sha256());
}

DigestStream::DigestStream(const EVP_MD* kind) : context_(EVP_MD_CTX_new()) {
    if (context_ && EVP_DigestInit_ex(context_.get(), kind, nullptr) != 1) context_.reset();
}

void DigestStream::add(const char* bytes, size_t length) {
    if (context_ && EVP_DigestUpdate(context_.get(), bytes, length) != 1) context_.reset();
}

std::string DigestStream::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context_ || EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) length = 0;
    context_.reset();
    // Raw bytes, not hex: 16 for MD5, 32 for SHA-256; zeros may occur, hence the explicit length.
    return std::string(reinterpret_cast<char*>(digest), length);
}

void DigestStream::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

}  // namespace update
