// PNG encoding, which snapshots write: the bytes decode to the pixels encoded, and an image is
// compressed once.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/LayerColour.h"
#include "support/OffscreenFrame.h"
#include "support/ScratchDirectory.h"

namespace {

int pngWrites = 0;

}  // namespace

// Counts the library's encodings on their way to the library itself (this definition takes the
// engine's calls, the library's own is the next one).
extern "C" int png_image_write_to_memory(png_imagep image, void* memory,
                                         png_alloc_size_t* PNG_RESTRICT memory_bytes,
                                         int convert_to_8_bit, const void* buffer,
                                         png_int_32 row_stride, const void* colormap) {
    using Write =
        int (*)(png_imagep, void*, png_alloc_size_t*, int, const void*, png_int_32, const void*);
    static const auto write =
        reinterpret_cast<Write>(dlsym(RTLD_NEXT, "png_image_write_to_memory"));
    ++pngWrites;
    return write(image, memory, memory_bytes, convert_to_8_bit, buffer, row_stride, colormap);
}

namespace tern {
namespace {

// Opaque pixels in a pattern that does not repeat along a row, so that the stream is not trivial.
Image pattern(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, Rgba{uint8_t(x * 7 + y), uint8_t(x ^ y), uint8_t(x * y + 3), 255});
        }
    }
    return image;
}

TEST(PngEncoding, DecodesToThePixelsItWasMadeFromAndCompressesEachImageOnce) {
    Image holes = pattern(5, 3);
    holes.premultiplied = true;
    holes.setPixel(1, 1, Rgba{0, 0, 0, 0});
    holes.setPixel(4, 0, Rgba{0, 0, 0, 0});
    const struct {
        const char* name;
        Image image;
    } cases[] = {
        {"a screen", pattern(640, 1136)},
        {"one pixel", pattern(1, 1)},
        {"premultiplied, with transparent holes", holes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pngWrites = 0;
        const std::string bytes = encodePng(c.image);
        EXPECT_EQ(pngWrites, 1);
        std::optional<Image> decoded = decodeImage(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.image.width);
        EXPECT_EQ(decoded->height, c.image.height);
        EXPECT_TRUE(decoded->rgba == c.image.rgba);
    }
}

// What a snapshot writes is the frame as it was read back.
TEST(PngEncoding, ASnapshotFileHoldsTheFrame) {
    testing_support::OffscreenFrame frame(48, 32);
    ASSERT_TRUE(frame.ready());
    testing_support::ScratchDirectory scratch;
    Retained<Node> root = Retained<Node>::adopt(new Node());
    LayerColour* layer = LayerColour::create(Rgba{20, 200, 90, 255}, 30, 10);
    layer->setPosition(4, 6);
    root->addChild(layer);
    const Image& drawn = frame.draw(root.get());

    pngWrites = 0;
    ASSERT_TRUE(render::writeSnapshot(scratch.path("frame.png")));
    EXPECT_EQ(pngWrites, 1);
    std::optional<std::string> bytes = FileUtils::shared()->readFile(scratch.path("frame.png"));
    ASSERT_TRUE(bytes);
    std::optional<Image> written = decodeImage(*bytes);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 48);
    EXPECT_EQ(written->height, 32);
    EXPECT_TRUE(written->rgba == drawn.rgba);
    EXPECT_EQ(written->pixel(10, 32 - 1 - 8), (Rgba{20, 200, 90, 255}));
}

}  // namespace
}  // namespace tern
