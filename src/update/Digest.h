// Digests of bytes taken as they come, for a body hashed while it arrives.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct evp_md_st;
struct evp_md_ctx_st;

namespace update {

class DigestStream {
  public:
    static DigestStream md5();
    static DigestStream sha256();

    void add(const char* bytes, size_t length);
    // The digest's bytes of what was added, or "" when the library failed; the stream is then
    // spent.
    std::string finish();

  private:
    explicit DigestStream(const evp_md_st* kind);

    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

}  // namespace update
