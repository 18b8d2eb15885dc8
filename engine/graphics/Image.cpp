/*
 * Decodes PNG and JPEG bytes into RGBA pixels and encodes such pixels as PNG. decodeImage takes
 * format and size from the header, refuses a side over the bound, then hands the bytes to the
 * libpng or libjpeg path, which gets its buffer through allocate. PNG pixels come out
 * premultiplied and flagged so, JPEG pixels stay unflagged, and encodePng goes by that flag.
 * Failures come back as an empty optional or an empty string.
 */
#include "engine/graphics/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "engine/graphics/ImageHeader.h"

namespace tern {

namespace {

void premultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100.
        for (size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = uint8_t((image.rgba[i + c] * a + 127) / 255);
    }
    image.premultiplied = true;
}

// Gives the image the pixels of a decoded size; false beyond the engine's bound or what memory
// holds.
bool allocate(Image& image, unsigned width, unsigned height) {
    // Repeats the bound on the size the decoder itself reports, while it is still unsigned, so the
    // casts to int below cannot overflow.
    if (width > unsigned(kLargestImageSide) || height > unsigned(kLargestImageSide)) return false;
    try {
        image = Image(int(width), int(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::optional<Image> decodePng(std::string_view bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    // Asks libpng to convert whatever the file holds to 8-bit RGBA, which makes the output fit the
    // width * height * 4 bytes that allocate provides.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    if (!allocate(image, png.width, png.height) ||
        !png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        // Needed when allocate refuses, since the read begun above still holds libpng's state.
        png_image_free(&png);
        return std::nullopt;
    }
    premultiply(image);
    return image;
}

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct JpegErrors {
    // Must stay the first member: jpegFail casts libjpeg's pointer to the manager back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

void jpegQuiet(j_common_ptr, int) {}

std::optional<Image> decodeJpeg(std::string_view bytes) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegQuiet;
    // Everything that must survive the jump lives outside this frame's locals changed after it.
    auto* image = new Image();
    // Set before the decompressor is created, because that call can fail too. The first pass
    // returns 0; a jump from jpegFail returns 1 and cleans up here.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Must come after jpeg_read_header, which sets the default colour space, and before
    // decompression starts.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!allocate(*image, info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return std::nullopt;
    }
    while (info.output_scanline < info.output_height) {
        // Four bytes a pixel, so scanline 3 of a 10-pixel-wide image starts at byte 120. Each read
        // advances output_scanline, which ends the loop.
        JSAMPROW row = image->rgba.data() + size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::optional<Image> result(std::move(*image));
    delete image;
    return result;
}

}  // namespace

Image::Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}

Rgba Image::pixel(int x, int y) const {
    // No bounds check: x and y must lie inside the image. In a 10-pixel-wide image, (3, 2) starts
    // at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Rgba& colour) {
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
}

std::optional<Image> decodeImage(std::string_view bytes) {
    std::optional<ImageHeader> header = readImageHeader(bytes);
    // The header's size decides what is allocated, so it is checked before anything else.
    if (!header || header->width > kLargestImageSide || header->height > kLargestImageSide) {
        return std::nullopt;
    }
    return header->format == ImageHeader::Format::Png ? decodePng(bytes) : decodeJpeg(bytes);
}

std::string encodePng(const Image& image) {
    Image plain = image;
    if (plain.premultiplied) {
        for (size_t i = 0; i + 3 < plain.rgba.size(); i += 4) {
            const unsigned a = plain.rgba[i + 3];
            for (size_t c = 0; c < 3 && a > 0; ++c) {
                // Undoes premultiply up to rounding: 100 at alpha 128 gives (25500 + 64) / 128 =
                // 199, where 200 went in. A channel above its alpha is capped at 255, and alpha 0
                // is skipped to avoid dividing by zero.
                plain.rgba[i + c] = uint8_t(std::min(255u, (plain.rgba[i + c] * 255 + a / 2) / a));
            }
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(plain.width);
    png.height = png_uint_32(plain.height);
    png.format = PNG_FORMAT_RGBA;
    // Encoded once into room for the largest stream the image can make; asking for the size first
    // would encode it twice.
    std::string bytes(PNG_IMAGE_PNG_SIZE_MAX(png), '\0');
    // Holds the capacity going in and the bytes written coming out; the string is then cut to it.
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, plain.rgba.data(), 0, nullptr)) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace tern
