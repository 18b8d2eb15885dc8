#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/ImageHeader.h"

namespace tern {
namespace {

// SOI, an APP0 segment whose length would run past a naive SOF search, fill bytes, SOF2.
std::string jpegWithProgressiveFrame() {
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xE0\x00\x08", 4) + std::string("\xC0\x00\x10\x00\x20\x00", 6);
    bytes += std::string("\xFF\xFF\xC2\x00\x11\x08\x01\x2C\x02\x58\x03", 11);
    return bytes;
}

TEST(ImageHeader, FindsTheFrameSizeBehindOtherSegments) {
    std::optional<ImageHeader> header = readImageHeader(jpegWithProgressiveFrame());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageHeader::Format::Jpeg);
    EXPECT_EQ(header->width, 600);
    EXPECT_EQ(header->height, 300);
}

TEST(ImageHeader, RejectsWhatHasNoReadableSize) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    std::string jpeg = jpegWithProgressiveFrame();
    const std::string cases[] = {
        "",
        "GIF89a",
        png + std::string(8, '\0'),                  // zero width and height
        png + std::string("\0\0\0\x10", 4),          // cut inside the size
        jpeg.substr(0, jpeg.size() - 3),             // cut inside the frame
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),  // image data before any size
        std::string("\xFF\xD8\xFF\xE0\x00\x00", 6),  // a length below its own bytes
        std::string("\xFF\xD8\x00\x00", 4),          // no marker
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(readImageHeader(bytes)) << ::testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace tern
