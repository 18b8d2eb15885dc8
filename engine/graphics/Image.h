// Decoded pixels: rows of RGBA bytes, the first row at the top of the image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Colour.h"

namespace tern {

// The largest width or height, in pixels, of an image the engine decodes or makes into a texture
// (a device's own GL limit may be lower). A full screen of a 320-point design takes well under a
// quarter of it at any scale a phone uses.
inline constexpr int kLargestImageSide = 8192;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Whether each colour channel is already multiplied by its alpha.
    bool premultiplied = false;

    Image() = default;
    Image(int width, int height);  // transparent black

    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, const Rgba& colour);
};

// A PNG (premultiplied on loading) or a JPEG; nullopt when the bytes are neither, are damaged, or
// declare a side larger than kLargestImageSide (or more pixels than memory holds).
std::optional<Image> decodeImage(std::string_view bytes);

// The image as PNG bytes, alpha un-premultiplied again; empty when encoding fails.
std::string encodePng(const Image& image);

}  // namespace tern
