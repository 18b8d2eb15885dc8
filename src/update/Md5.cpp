#include "update/Md5.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace update {

namespace {

constexpr size_t kReadSize = 1024;

std::string upperHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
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
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return "";
    DigestStream digest = DigestStream::md5();
    char buffer[kReadSize];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        digest.add(buffer, count);
    }
    return md5Text(digest);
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
