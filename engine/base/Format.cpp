#include "engine/base/Format.h"

#include <cstdio>

namespace tern {

std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    std::string text = formatArgs(pattern, args);
    va_end(args);
    return text;
}

std::string formatArgs(const char* pattern, va_list args) {
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, pattern, sizing);
    va_end(sizing);
    if (length <= 0) return std::string();
    // vsnprintf writes the terminating NUL too, which the string's own terminator takes.
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, pattern, args);
    return text;
}

}  // namespace tern
