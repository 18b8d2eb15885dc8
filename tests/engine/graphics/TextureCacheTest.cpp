/*
 * Checks the cache that turns image names into shared textures, from loading and refusing files to
 * removing and reloading textures, and the sprite frames that refer to them. Images come from the
 * fixtures or from a scratch directory that a test fills before it asks the cache for them. Much
 * rests on reference counts: the cache holds a texture, the autorelease pool holds it until it is
 * drained, and a Retained holds it for as long as it lives. The caches and file settings are
 * shared, so the fixture sets the paths before each test and empties the caches after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "support/CapturedLog.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

const std::string kFixtures = std::string(TEST_SOURCE_DIR) + "/engine/graphics/fixtures/";

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::shared()->setResourceRoot(kFixtures);
        // The scratch directory is a search path, so a file written there as "Res/grows.png" is
        // found under that same name.
        FileUtils::shared()->setSearchPaths({"", scratch.path()});
        FileUtils::shared()->setFileCheck(nullptr);
    }
    void TearDown() override {
        // Tests compare exact counts, so nothing may stay behind in either shared cache.
        cache->removeAllTextures();
        SpriteFrameCache::shared()->removeAllSpriteFrames();
    }

    TextureCache* cache = TextureCache::shared();
    ScratchDirectory scratch;
};

TEST_F(TextureCacheTest, ReadsThePixelSizeFromPngAndJpegHeaders) {
    Texture* png = cache->addImage("Res/bg.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixelsWide(), 48);
    EXPECT_EQ(png->pixelsHigh(), 20);
    EXPECT_EQ(png->imageFormat(), ImageHeader::Format::Png);
    // The texture carries the resolved path, not the name it was asked for.
    EXPECT_EQ(png->path(), kFixtures + "Res/bg.png");

    Texture* jpeg = cache->addImage("Res/card.jpg");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->pixelSize(), Size(30, 17));
    EXPECT_EQ(jpeg->imageFormat(), ImageHeader::Format::Jpeg);
    EXPECT_FALSE(jpeg->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, OneTexturePerFileWhateverNameReachesIt) {
    Texture* first = cache->addImage("Res/bg.png");
    EXPECT_EQ(cache->addImage(kFixtures + "Res/bg.png"), first);
    EXPECT_EQ(cache->textureForKey("Res/bg.png"), first);
    EXPECT_EQ(cache->count(), 1u);
    // Two addImage calls and a lookup leave the count at two, so finding a known texture adds no
    // further reference.
    EXPECT_EQ(first->referenceCount(), 2u) << "the cache's and the pool's";
}

TEST_F(TextureCacheTest, MissingOrUnreadableImagesGiveNullAndOneLogLine) {
    scratch.write("Res/broken.png", "not a picture at all");
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    // These 18 bytes stop two bytes into the width.
    scratch.write("Res/truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18));
    scratch.write("Res/empty.png", "");
    for (const char* name :
         {"Res/none.png", "Res/broken.png", "Res/truncated.png", "Res/empty.png"}) {
        // Made anew for each name, so exactly one line has to come from this one failure.
        CapturedLog log;
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(cache->count(), 0u);
}

// The first bytes of a PNG whose header declares the size; nothing after them.
std::string pngDeclaring(uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height}) {
        // PNG stores sizes with the highest byte first: 100000 is 0x000186A0 and is written as 00
        // 01 86 A0.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((side >> shift) & 0xFF);
    }
    return bytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9);  // RGBA, 8 bits; the checksum
}

// A JPEG's start and its frame header declaring the size.
std::string jpegDeclaring(uint16_t width, uint16_t height) {
    std::string bytes("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    // A JPEG frame header has the height before the width, in two bytes each with the high byte
    // first: 60000 becomes EA 60.
    for (uint16_t side : {height, width}) bytes += {char(side >> 8), char(side & 0xFF)};
    // The declared segment length, 17, counts its own 2 bytes, 1 for the precision and 4 for the
    // size. That leaves 10, which these 12 cover, so the header is not cut short.
    return bytes + std::string(12, '\x01');
}

TEST_F(TextureCacheTest, ImagesLargerThanATextureMayBeAreRefusedBeforeTheirPixelsExist) {
    EXPECT_EQ(Texture::maxSize(), kLargestImageSide);  // headless: the engine's own bound
    // The cases and the expected message below spell out 8192, so the test stops here if the bound
    // changes.
    ASSERT_EQ(kLargestImageSide, 8192);
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        bool loads;
    } cases[] = {
        {"Res/wide.png", encodePng(Image(8192, 1)), 8192, 1, true},
        {"Res/tall.png", encodePng(Image(1, 8192)), 1, 8192, true},
        {"Res/wider.png", encodePng(Image(8193, 1)), 8193, 1, false},
        {"Res/taller.png", encodePng(Image(1, 8193)), 1, 8193, false},
        {"Res/huge.png", pngDeclaring(100000, 100000), 100000, 100000, false},
        {"Res/huge.jpg", jpegDeclaring(60000, 60000), 60000, 60000, false},
    };
    for (const Case& c : cases) {
        std::string path = scratch.write(c.name, c.bytes);
        // Captures both the cache's load and the direct decode below, so the single expected line
        // also means that decodeImage adds none of its own.
        CapturedLog log;
        Texture* texture = cache->addImage(c.name);
        std::optional<Image> decoded = decodeImage(c.bytes);
        EXPECT_EQ(decoded.has_value(), c.loads) << c.name;
        if (c.loads) {
            ASSERT_NE(texture, nullptr) << c.name;
            EXPECT_EQ(texture->pixelSize(), Size(float(c.width), float(c.height))) << c.name;
            EXPECT_EQ(decoded->width, c.width) << c.name;
            EXPECT_TRUE(log.lines().empty()) << c.name;
            continue;
        }
        EXPECT_EQ(texture, nullptr) << c.name;
        // A refused image leaves no entry behind under its name.
        EXPECT_EQ(cache->textureForKey(c.name), nullptr) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"TextureCache: " + path + " is " +
                                                        std::to_string(c.width) + " x " +
                                                        std::to_string(c.height) +
                                                        " pixels, more than a texture may have "
                                                        "(8192 a side); it is not loaded"})
            << c.name;
    }
}

TEST_F(TextureCacheTest, RemovalForgetsTexturesThatSpritesStillHold) {
    Retained<Texture> held = cache->addImage("Res/bg.png");
    cache->addImage("Res/card.jpg");
    cache->removeTextureForKey("Res/card.jpg");
    EXPECT_EQ(cache->textureForKey("Res/card.jpg"), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    cache->removeAllTextures();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(held->pixelsWide(), 48) << "still alive for its holder";
    Texture* again = cache->addImage("Res/bg.png");
    // The comparison is sound because the old texture is still held: its address cannot be reused
    // for the new one.
    EXPECT_NE(again, held.get()) << "loaded afresh after removal";
}

TEST_F(TextureCacheTest, UnusedTexturesAreFreedAndHeldOnesKept) {
    Retained<Texture> holder = cache->addImage("Res/bg.png");  // as a sprite holds it
    ASSERT_TRUE(holder);
    cache->addImage("Res/card.jpg");
    // The pool's reference would count as a use, so without this drain the JPEG would survive the
    // removal. The other texture keeps the reference of its holder.
    AutoreleasePool::current().drain();  // only the cache holds the JPEG now
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(cache->textureForKey("Res/bg.png"), holder.get());
    EXPECT_EQ(cache->textureForKey("Res/card.jpg"), nullptr);
    // With the last outside reference gone, the next pass frees this texture too.
    holder.reset();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(TextureCacheTest, ReloadTakesEveryImageAgain) {
    std::string path = scratch.write("Res/grows.png", *FileUtils::shared()->readFile("Res/bg.png"));
    Texture* grows = cache->addImage("Res/grows.png");
    Texture* card = cache->addImage("Res/card.jpg");
    ASSERT_NE(grows, nullptr);
    // Same name, other content: the cache has to read the file again to notice the change from 48
    // x 20 to 96 x 40.
    scratch.write("Res/grows.png", *FileUtils::shared()->readFile("Res/bg-hd.png"));

    cache->reloadAllTextures();
    // This counts passes over the whole cache, while each texture counts its own reloads. The
    // cache is shared, so a total of 1 expects no earlier pass to have been counted.
    EXPECT_EQ(cache->reloadCount(), 1u);
    // Checked through the pointer from before the reload: the texture is updated in place, so its
    // holders see the new size.
    EXPECT_EQ(grows->pixelSize(), Size(96, 40));
    EXPECT_EQ(grows->reloadCount(), 1u);
    EXPECT_EQ(card->reloadCount(), 1u);

    std::filesystem::remove(path);
    CapturedLog log;
    cache->reloadAllTextures();
    EXPECT_EQ(cache->reloadCount(), 2u);
    EXPECT_EQ(grows->pixelSize(), Size(96, 40)) << "keeps its size when the file is gone";
    // The pass counts even though one file is missing; that file gives the only line, and the JPEG
    // reloads silently.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TextureCacheTest, NewTexturesTakeTheDefaultPixelFormat) {
    EXPECT_EQ(Texture::defaultPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(static_cast<int>(PixelFormat::RGBA8888), 0);
    Texture::setDefaultPixelFormat(PixelFormat::RGB565);
    Texture* texture = cache->addImage("Res/bg.png");
    // The default is shared by all textures, so it is put back right after the one load. The
    // texture keeps the format it was created with, as the next check shows.
    Texture::setDefaultPixelFormat(PixelFormat::RGBA8888);
    EXPECT_EQ(texture->pixelFormat(), PixelFormat::RGB565);

    EXPECT_FALSE(Texture::pvrImagesHavePremultipliedAlpha());
    Texture::setPvrImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(Texture::pvrImagesHavePremultipliedAlpha());
}

TEST_F(TextureCacheTest, SpriteFramesByNameHoldTheirTexture) {
    SpriteFrameCache* frames = SpriteFrameCache::shared();
    Texture* texture = cache->addImage("Res/bg.png");
    frames->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 24, 20)), "left");
    frames->addSpriteFrame(
        SpriteFrame::create(texture, Rect(24, 0, 20, 24), true, Point(1, -1), Size(24, 24)),
        "right");
    // A null frame is not stored, so the count stays at two.
    frames->addSpriteFrame(nullptr, "none");
    EXPECT_EQ(frames->count(), 2u);
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect()), nullptr);

    SpriteFrame* right = frames->spriteFrameByName("right");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isRotated());
    EXPECT_EQ(right->rect(), Rect(24, 0, 20, 24));
    EXPECT_EQ(right->offset(), Point(1, -1));
    EXPECT_EQ(right->originalSize(), Size(24, 24));
    // Created without an original size, the frame takes that of its rectangle.
    EXPECT_EQ(frames->spriteFrameByName("left")->originalSize(), Size(24, 20));
    EXPECT_EQ(frames->spriteFrameByName("nothing"), nullptr);

    cache->removeAllTextures();
    // Emptying the texture cache leaves the frame usable; the sprite frame cache is a separate
    // store.
    EXPECT_EQ(right->texture()->pixelsWide(), 48) << "frames keep their texture alive";

    frames->removeSpriteFrameByName("left");
    EXPECT_EQ(frames->spriteFrameByName("left"), nullptr);
    frames->removeAllSpriteFrames();
    EXPECT_EQ(frames->count(), 0u);
}

}  // namespace
}  // namespace tern
