#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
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
        FileUtils::shared()->setSearchPaths({"", scratch.path()});
        FileUtils::shared()->setFileCheck(nullptr);
    }
    void TearDown() override {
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
    EXPECT_EQ(first->referenceCount(), 2u) << "the cache's and the pool's";
}

TEST_F(TextureCacheTest, MissingOrUnreadableImagesGiveNullAndOneLogLine) {
    scratch.write("Res/broken.png", "not a picture at all");
    scratch.write("Res/truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18));
    scratch.write("Res/empty.png", "");
    for (const char* name :
         {"Res/none.png", "Res/broken.png", "Res/truncated.png", "Res/empty.png"}) {
        CapturedLog log;
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(cache->count(), 0u);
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
    EXPECT_NE(again, held.get()) << "loaded afresh after removal";
}

TEST_F(TextureCacheTest, UnusedTexturesAreFreedAndHeldOnesKept) {
    Retained<Texture> holder = cache->addImage("Res/bg.png");  // as a sprite holds it
    ASSERT_TRUE(holder);
    cache->addImage("Res/card.jpg");
    AutoreleasePool::current().drain();  // only the cache holds the JPEG now
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(cache->textureForKey("Res/bg.png"), holder.get());
    EXPECT_EQ(cache->textureForKey("Res/card.jpg"), nullptr);
    holder.reset();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(TextureCacheTest, ReloadTakesEveryImageAgain) {
    std::string path = scratch.write("Res/grows.png", *FileUtils::shared()->readFile("Res/bg.png"));
    Texture* grows = cache->addImage("Res/grows.png");
    Texture* card = cache->addImage("Res/card.jpg");
    ASSERT_NE(grows, nullptr);
    scratch.write("Res/grows.png", *FileUtils::shared()->readFile("Res/bg-hd.png"));

    cache->reloadAllTextures();
    EXPECT_EQ(cache->reloadCount(), 1u);
    EXPECT_EQ(grows->pixelSize(), Size(96, 40));
    EXPECT_EQ(grows->reloadCount(), 1u);
    EXPECT_EQ(card->reloadCount(), 1u);

    std::filesystem::remove(path);
    CapturedLog log;
    cache->reloadAllTextures();
    EXPECT_EQ(cache->reloadCount(), 2u);
    EXPECT_EQ(grows->pixelSize(), Size(96, 40)) << "keeps its size when the file is gone";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TextureCacheTest, NewTexturesTakeTheDefaultPixelFormat) {
    EXPECT_EQ(Texture::defaultPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(static_cast<int>(PixelFormat::RGBA8888), 0);
    Texture::setDefaultPixelFormat(PixelFormat::RGB565);
    Texture* texture = cache->addImage("Res/bg.png");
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
    frames->addSpriteFrame(nullptr, "none");
    EXPECT_EQ(frames->count(), 2u);
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect()), nullptr);

    SpriteFrame* right = frames->spriteFrameByName("right");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isRotated());
    EXPECT_EQ(right->rect(), Rect(24, 0, 20, 24));
    EXPECT_EQ(right->offset(), Point(1, -1));
    EXPECT_EQ(right->originalSize(), Size(24, 24));
    EXPECT_EQ(frames->spriteFrameByName("left")->originalSize(), Size(24, 20));
    EXPECT_EQ(frames->spriteFrameByName("nothing"), nullptr);

    cache->removeAllTextures();
    EXPECT_EQ(right->texture()->pixelsWide(), 48) << "frames keep their texture alive";

    frames->removeSpriteFrameByName("left");
    EXPECT_EQ(frames->spriteFrameByName("left"), nullptr);
    frames->removeAllSpriteFrames();
    EXPECT_EQ(frames->count(), 0u);
}

}  // namespace
}  // namespace tern
