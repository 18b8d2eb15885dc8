// UTF-8 and UTF-16 conversion for the JNI support. Java's own "modified UTF-8" encodes characters
// outside the basic plane as two three-byte surrogates, so strings cross the JNI boundary as
// UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tern {

namespace jni {

// Each ill-formed sequence (bad lead byte, missing or bad continuation, overlong form, encoded
// surrogate, value above U+10FFFF) becomes one U+FFFD per maximal invalid subpart.
std::u16string utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace jni

}  // namespace tern
