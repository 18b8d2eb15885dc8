// MD5 texts as the update lists write them: 32 upper-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

#include "update/Digest.h"

namespace update {

// The MD5 of bytes in memory.
std::string md5Text(std::string_view bytes);
// The text of what a DigestStream::md5() was given; the stream is then spent.
std::string md5Text(DigestStream& stream);
// The MD5 of a file, read in 1024-byte pieces; "" when it cannot be opened.
std::string fileMd5Text(const std::string& path);
// 32 hexadecimal digits in either case.
bool isMd5Text(std::string_view text);
// The same digest, whatever the case of its letters.
bool sameMd5(std::string_view a, std::string_view b);

}  // namespace update
