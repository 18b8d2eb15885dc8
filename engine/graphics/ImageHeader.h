// Pixel size of an image, read from the header of its PNG or JPEG bytes.
#pragma once

#include <optional>
#include <string_view>

namespace tern {

struct ImageHeader {
    enum class Format { Png, Jpeg };
    Format format;
    int width;
    int height;
};

// nullopt when the bytes are neither a PNG nor a JPEG with a readable, non-empty size.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);

}  // namespace tern
