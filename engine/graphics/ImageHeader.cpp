#include "engine/graphics/ImageHeader.h"

#include <cstdint>

namespace tern {

namespace {

uint32_t bigEndian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

std::optional<ImageHeader> validSize(ImageHeader::Format format, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return ImageHeader{format, static_cast<int>(width), static_cast<int>(height)};
}

// Signature, then the IHDR chunk: length, type, width, height.
std::optional<ImageHeader> readPng(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return validSize(ImageHeader::Format::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

bool isStartOfFrame(uint8_t marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first start-of-frame, which holds the height and then the width.
std::optional<ImageHeader> readJpeg(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 0xFF ||
        static_cast<uint8_t>(bytes[1]) != 0xD8) {
        return std::nullopt;
    }
    size_t at = 2;
    while (at < bytes.size()) {
        if (static_cast<uint8_t>(bytes[at]) != 0xFF) return std::nullopt;
        while (at < bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF) ++at;  // fill bytes
        if (at >= bytes.size()) return std::nullopt;
        uint8_t marker = static_cast<uint8_t>(bytes[at]);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // segments without a length
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any size
        if (at + 2 >= bytes.size()) return std::nullopt;
        uint32_t length = bigEndian(bytes, at + 1, 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (length < 7 || at + 7 >= bytes.size()) return std::nullopt;
            return validSize(ImageHeader::Format::Jpeg, bigEndian(bytes, at + 6, 2),
                             bigEndian(bytes, at + 4, 2));
        }
        at += 1 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
    if (auto png = readPng(bytes)) return png;
    return readJpeg(bytes);
}

}  // namespace tern
