// printf-style formatting into a string of whatever length the text needs.
#pragma once

#include <cstdarg>
#include <string>

namespace tern {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string formatArgs(const char* pattern, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace tern
