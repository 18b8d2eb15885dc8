/*
 * Computes MD5 texts and compares them. The overloads for memory and for files both feed a
 * DigestStream and end in the stream overload, so they share one spelling, upper-case hexadecimal.
 * The checks accept either letter case, since a text may come from elsewhere.
 */
#include "update/Md5.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace update {

namespace {

constexpr size_t kReadSize = 1024;

std::string upperHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The unsigned type keeps the index within 0 to 15: the byte 0x3F gives '3' and 'F'.
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

std::string md5Text(DigestStream& stream) {
    return upperHex(stream.finish());
}

std::string md5Text(std::string_view bytes) {
    DigestStream digest = DigestStream::md5();
    digest.add(bytes.data(), bytes.size());
    return md5Text(digest);
}

std::string fileMd5Text(const std::string& path) {
    // unique_ptr does not call fclose for a null pointer, so a failed open can return at once.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return "";
    DigestStream digest = DigestStream::md5();
    char buffer[kReadSize];
    size_t count;
    // The last piece may be shorter than the buffer, so `count` and not the buffer's size is
    // added.
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        digest.add(buffer, count);
    }
    return md5Text(digest);
}

namespace {

// ASCII alone, whatever the process's locale: these run for every entry of a large list.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isHexDigit(char c) {
    c = upper(c);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool isMd5Text(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), isHexDigit);
}

bool sameMd5(std::string_view a, std::string_view b) {
    // Most texts compared come from the same tool, in the same letter case.
    if (a == b) return true;
    // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace update
