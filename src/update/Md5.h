// MD5 texts as the update lists write them: 32 upper-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace update {

// The MD5 of bytes taken as they come, for a body hashed while it arrives.
class Md5Stream {
  public:
    Md5Stream();
    void add(const char* bytes, size_t length);
    // The text of what was added; the stream is then spent.
    std::string finish();

  private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> digest_;
};

// The MD5 of bytes in memory.
std::string md5Text(std::string_view bytes);
// The MD5 of a file, read in 1024-byte pieces; "" when it cannot be opened.
std::string fileMd5Text(const std::string& path);
// 32 hexadecimal digits in either case.
bool isMd5Text(std::string_view text);
// The same digest, whatever the case of its letters.
bool sameMd5(std::string_view a, std::string_view b);

}  // namespace update
