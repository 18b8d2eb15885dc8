// TTF labels on screen: glyphs within the measured size, the outline around them when it is on.
#include <gtest/gtest.h>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/Font.h"
#include "engine/scene/TtfLabel.h"
#include "support/OffscreenFrame.h"

namespace tern {
namespace {

using testing_support::OffscreenFrame;

// The two colour tests leave a gap between them: a pixel half white and half red, about (255, 128,
// 128), has too much green for the outline and too little for the fill, so it counts as neither.
bool isRedOutline(const Rgba& c) {
    return c.r > 150 && c.g < 60 && c.b < 60;
}
bool isFill(const Rgba& c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

TEST(LabelRendering, FontNamesResolveToAReadableFontFile) {
    // The last name stands for an unknown family, which must still lead to a file that can be
    // read.
    for (const char* name : {"HelveticaNeue", "Helvetica", "Arial", "no such family"}) {
        const std::string file = Font::fileFor(name);
        EXPECT_TRUE(FileUtils::shared()->readFile(file)) << name << " -> " << file;
        EXPECT_NE(Font::get(name, 12), nullptr) << name;
    }
}

TEST(LabelRendering, GlyphsLieWithinTheMeasuredSizeWithTheOutlineAroundThemOnlyWhenOn) {
    OffscreenFrame frame(96, 64);
    ASSERT_TRUE(frame.ready());
    auto root = Retained<Node>::adopt(new Node());
    TtfLabel* label = TtfLabel::create("HOH", "HelveticaNeue", 24);
    ASSERT_NE(label, nullptr);
    // With the anchor at the origin, the measured rectangle starts right at the position, so the
    // pixel test below can use 12 and 14 as its lower edges.
    label->setAnchorPoint(Point());
    label->setPosition(12, 14);
    label->setOutlineColour(Rgb{255, 0, 0}, false);
    label->setOutlineWidth(2, false);
    root->addChild(label);

    // The third pass shows that switching the outline off again leaves no red behind.
    for (bool outlined : {false, true, false}) {
        label->setOutlineEnabled(outlined);
        frame.draw(root.get());
        // The size is read anew in each pass, so the rectangle checked belongs to the current
        // outline setting.
        const Size size = label->contentSize();
        int outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool within =
                    x >= 12 && x < 12 + size.width && y >= 14 && y < 14 + size.height;
                const Rgba c = frame.at(x, y);
                if (!within && (c.r > 0 || c.g > 0 || c.b > 0)) ++outside;
            }
        EXPECT_EQ(outside, 0) << "outlined " << outlined;
        EXPECT_GT(frame.count(isFill), 40) << "outlined " << outlined;
        const int red = frame.count(isRedOutline);
        if (outlined) {
            EXPECT_GT(red, 40);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
    // The outline hugs the glyphs: just left of the first stem it is red, the stem itself white.
    label->setOutlineEnabled(true);
    frame.draw(root.get());
    // The row runs through the middle of the label, where the first thing met from the left is the
    // stem of the first H.
    int y = 14 + int(label->contentSize().height / 2);
    int firstFill = -1, firstRed = -1;
    for (int x = 12; x < 60 && firstFill < 0; ++x) {
        if (firstRed < 0 && isRedOutline(frame.at(x, y))) firstRed = x;
        if (isFill(frame.at(x, y))) firstFill = x;
    }
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstFill, 0);
    EXPECT_LT(firstRed, firstFill);
    // The limit is wider than 2 because blended pixels between outline and fill match neither
    // colour test.
    EXPECT_LE(firstFill - firstRed, 4) << "about the outline's width of 2";
}

}  // namespace
}  // namespace tern
