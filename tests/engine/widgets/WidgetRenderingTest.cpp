// Widgets on screen: nine-patch pictures, atlas labels and the clipping of scroll views.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/LayerColour.h"
#include "engine/widgets/BitmapFontLabel.h"
#include "engine/widgets/LabelAtlas.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/ScrollView.h"
#include "support/OffscreenFrame.h"

namespace tern {
namespace {

using testing_support::near;
using testing_support::OffscreenFrame;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class WidgetRendering : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(frame.ready());
        // The fixture pictures are found from the source directory that the build passes in, so
        // the working directory does not matter.
        FileUtils::shared()->setResourceRoot(std::string(TEST_SOURCE_DIR) +
                                             "/engine/widgets/fixtures/");
        // The tree is never run on a stage; each test hands this root straight to the frame to be
        // drawn.
        root = Retained<Node>::adopt(new Node());
    }
    // Runs before the fixture's members are destroyed, so the textures go while the frame still
    // exists, and the next test loads its own.
    void TearDown() override { TextureCache::shared()->removeAllTextures(); }

    int count(const Rgba& colour) const {
        // Compares with a tolerance, since rendered colours may be slightly off the exact values.
        return frame.count([&](const Rgba& c) { return near(c, colour); });
    }

    OffscreenFrame frame;
    Retained<Node> root;
};

// frame.png: 12 x 12, a red border 4 wide around a green centre.
TEST_F(WidgetRendering, ANinePatchKeepsItsBorderAndStretchesItsCentre) {
    NinePatchSprite* patch = NinePatchSprite::create("Res/frame.png", Insets{4, 4, 4, 4});
    ASSERT_NE(patch, nullptr);
    patch->setAnchorPoint(Point());
    patch->setPosition(10, 10);
    patch->setPreferredSize(Size(40, 20));
    root->addChild(patch);
    frame.draw(root.get());
    // The border stays 4 wide on every side, which leaves a centre of 40 - 8 = 32 by 20 - 8 = 12.
    // The remaining 800 - 384 = 416 pixels are red.
    EXPECT_EQ(count(kGreen), 32 * 12);
    EXPECT_EQ(count(kRed), 40 * 20 - 32 * 12);
    EXPECT_TRUE(near(frame.at(30, 20), kGreen));
    EXPECT_TRUE(near(frame.at(11, 20), kRed)) << "left edge";
    // The patch covers y 10 to 29 with y pointing up, so 28 lies in its top border.
    EXPECT_TRUE(near(frame.at(30, 28), kRed)) << "top edge";
    EXPECT_TRUE(near(frame.at(48, 11), kRed)) << "bottom right corner";
}

// digits.png: three 10 x 10 cells, red "0", green "1", blue "2".
TEST_F(WidgetRendering, AnAtlasLabelShowsEachCharactersCellInTurn) {
    // The last argument names the character in the first cell, and others are found by their
    // distance from it: '2' is two cells further on, the blue one.
    LabelAtlas* label = LabelAtlas::create("2100", "Res/digits.png", 10, 10, '0');
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point());
    label->setPosition(4, 30);
    root->addChild(label);
    frame.draw(root.get());
    const Rgba expected[] = {kBlue, kGreen, kRed, kRed};
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each cell: x 9, 19, 29 and 39.
        EXPECT_TRUE(near(frame.at(4 + 10 * i + 5, 35), expected[i])) << "character " << i;
    }
    EXPECT_EQ(count(kRed) + count(kGreen) + count(kBlue), 4 * 100);
}

// digits.fnt: the same cells as glyphs 12 points apart on lines 12 high, one point down from the
// line's top ("2" one point right, too).
TEST_F(WidgetRendering, ABitmapFontLabelPlacesEachGlyphOfItsPictureOnItsLine) {
    BitmapFontLabel* label = BitmapFontLabel::create("01\n2", "Res/digits.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->page(), nullptr);
    // The longer line has two advances of 12, and there are two lines of 12.
    EXPECT_EQ(label->contentSize(), Size(24, 24));
    label->setAnchorPoint(Point());
    label->setPosition(4, 4);
    root->addChild(label);
    frame.draw(root.get());
    // The newline takes no glyph, so three cells of 100 pixels are drawn.
    EXPECT_EQ(count(kRed) + count(kGreen) + count(kBlue), 3 * 100);
    // The first line's top is y 28; its glyphs span y 17 to 26, x 4 to 13 and 16 to 25.
    EXPECT_TRUE(near(frame.at(4, 17), kRed));
    EXPECT_TRUE(near(frame.at(13, 26), kRed));
    // The first line's top row stays empty, because its glyphs start one point down.
    EXPECT_TRUE(near(frame.at(4, 27), kBlack));
    EXPECT_TRUE(near(frame.at(14, 22), kBlack)) << "between the advances";
    EXPECT_TRUE(near(frame.at(16, 22), kGreen));
    // The second line's glyph: x 5 to 14, y 5 to 14.
    EXPECT_TRUE(near(frame.at(5, 5), kBlue));
    EXPECT_TRUE(near(frame.at(14, 14), kBlue));
    // Column 4 is empty on this line, as "2" is shifted one point to the right.
    EXPECT_TRUE(near(frame.at(4, 10), kBlack));
}

TEST_F(WidgetRendering, AClippingScrollViewDrawsNothingOutsideItsView) {
    ScrollView* view = ScrollView::create(Size(20, 16));
    view->setPosition(10, 12);
    view->addChild(LayerColour::create(Rgba{255, 255, 255, 255}, 60, 60));
    // Moves the 60 by 60 layer so that it starts at (-5, -3) and reaches past the view on all four
    // sides, so each edge of the clipping is put to the test.
    view->setContentOffset(Point(-15, -15));
    root->addChild(view);
    frame.draw(root.get());
    EXPECT_EQ(count(kWhite), 20 * 16);
    EXPECT_TRUE(near(frame.at(10, 12), kWhite));
    // The view covers x 10 to 29 and y 12 to 27, so this is its last pixel; the two points after
    // it lie just beyond the right and top edges.
    EXPECT_TRUE(near(frame.at(29, 27), kWhite));
    EXPECT_TRUE(near(frame.at(30, 20), kBlack));
    EXPECT_TRUE(near(frame.at(20, 28), kBlack));

    view->setClipsToBounds(false);
    frame.draw(root.get());
    // The bound is 1280 pixels. Up to 55 by 57 of the layer lies at positive coordinates, far more
    // than that, so the exact size of the frame need not be known.
    EXPECT_GT(count(kWhite), 20 * 16 * 4) << "without clipping the container shows whole";
}

}  // namespace
}  // namespace tern
