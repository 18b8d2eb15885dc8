#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/base/Utf8.h"
#include "engine/graphics/Font.h"
#include "engine/scene/TtfLabel.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

class TtfLabelTest : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::bootDirector(); }
};

TEST_F(TtfLabelTest, ChangesOfTextColourOrOutlineRenderAgainOnlyWhenSomethingChanged) {
    TtfLabel* label = TtfLabel::create("Gold", "HelveticaNeue", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->renderCount(), 1u);
    struct Step {
        const char* what;
        std::function<void()> change;
        unsigned renders;  // after the step
    };
    const Step steps[] = {
        {"new text", [&] { label->setString("Silver"); }, 2},
        {"same text", [&] { label->setString("Silver"); }, 2},
        {"fill colour",
         [&] {
             label->setFillColour(Rgb{255, 0, 0});
         },
         3},
        {"same fill colour",
         [&] {
             label->setFillColour(Rgb{255, 0, 0});
         },
         3},
        {"outline stored only", [&] { label->setOutlineWidth(2, false); }, 3},
        {"outline colour",
         [&] {
             label->setOutlineColour(Rgb{0, 0, 0});
         },
         4},
        {"outline on", [&] { label->setOutlineEnabled(true); }, 5},
        {"node tint",
         [&] {
             label->setColour(Rgb{1, 2, 3});
         },
         5},
        {"font size", [&] { label->setFontSize(24); }, 6},
        {"explicit", [&] { label->updateTexture(); }, 7},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(label->renderCount(), step.renders) << step.what;
    }
    EXPECT_TRUE(label->renderedWithOutline());
    EXPECT_EQ(label->outlineWidth(), 2);
    EXPECT_EQ(label->fillColour(), (Rgb{255, 0, 0}));
    EXPECT_EQ(label->string(), "Silver");
}

TEST_F(TtfLabelTest, ANewLabelHasAWhiteOutlineOfWidthZeroSwitchedOff) {
    Retained<TtfLabel> label = TtfLabel::create();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isOutlineEnabled());
    EXPECT_EQ(label->outlineColour(), (Rgb{255, 255, 255}));
    EXPECT_EQ(label->outlineWidth(), 0);
    EXPECT_EQ(label->fontName(), "Helvetica");
    EXPECT_EQ(label->string(), "");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
}

// Sizes come from the font that the name resolves to, so the cases compare a label with the
// font's own advances and line height, and with other labels, rather than with fixed numbers.
TEST_F(TtfLabelTest, TheTextIsMeasuredWithTheFontAndBrokenIntoLines) {
    Font* font = Font::get("Arial", 10);
    ASSERT_NE(font, nullptr);
    const float line = font->lineHeight();
    auto width = [&](const char* text) {
        float sum = 0;
        for (const utf8::Character& c : utf8::characters(text)) sum += font->advance(c.codePoint);
        return std::ceil(sum);
    };
    auto measure = [](const char* text, Size dimensions = {}) {
        return TtfLabel::create(text, "Arial", 10, dimensions, TextHAlignment::Left);
    };
    EXPECT_GT(line, 10) << "a line is taller than the em";
    EXPECT_LT(line, 20);

    TtfLabel* plain = measure("abcd");
    EXPECT_EQ(plain->contentSize(), Size(width("abcd"), line));
    EXPECT_GT(width("abcd"), 4 * 4.0f);
    EXPECT_LT(width("abcd"), 4 * 8.0f);
    EXPECT_LT(width("iiii"), width("WWWW")) << "proportional, not a fixed rule";

    TtfLabel* twoLines = measure("ab\ncdef");
    EXPECT_EQ(twoLines->contentSize(), Size(width("cdef"), 2 * line));
    EXPECT_EQ(twoLines->renderedLines(), (std::vector<std::string>{"ab", "cdef"}));

    // Lines break between words where they can; the spaces at a break are dropped.
    const float twoWords = width("ab cd");
    TtfLabel* words = measure("ab cd ef", Size(twoWords + 1, 0));
    EXPECT_EQ(words->renderedLines(), (std::vector<std::string>{"ab cd", "ef"}));
    TtfLabel* narrow = measure("ab cd ef", Size(width("ab") + 1, 0));
    EXPECT_EQ(narrow->renderedLines(), (std::vector<std::string>{"ab", "cd", "ef"}));

    TtfLabel* wrapped = measure("abcdefgh", Size(15, 0));
    ASSERT_GT(wrapped->renderedLines().size(), 1u);
    std::string joined;
    for (const std::string& text : wrapped->renderedLines()) {
        EXPECT_LE(width(text.c_str()), 15 + 1) << text;  // ceil of a line that fits
        joined += text;
    }
    EXPECT_EQ(joined, "abcdefgh");
    EXPECT_EQ(wrapped->contentSize(),
              Size(15, line * static_cast<float>(wrapped->renderedLines().size())));

    TtfLabel* wide = measure("\xe9\x87\x91\xe8\xb2\xa8");
    EXPECT_EQ(wide->renderedLines().size(), 1u);
    EXPECT_GT(wide->contentSize().width, 0);

    EXPECT_EQ(measure("ab", Size(100, 40))->contentSize(), Size(100, 40));

    TtfLabel* outlined = measure("abcd");
    outlined->setOutlineWidth(3, false);
    outlined->setOutlineEnabled(true);
    EXPECT_EQ(outlined->contentSize(), Size(width("abcd") + 6, line + 6))
        << "the outline widens every side";
}

TEST_F(TtfLabelTest, LabelsAreUsableThroughTheSetStringInterface) {
    TtfLabel* label = TtfLabel::create("1", "Arial", 10);
    LabelProtocol* asLabel = label;
    asLabel->setString("2");
    EXPECT_EQ(asLabel->string(), "2");
    EXPECT_EQ(label->renderCount(), 2u);
}

TEST_F(TtfLabelTest, BadFontsAreRefused) {
    EXPECT_EQ(TtfLabel::create("x", "", 10), nullptr);
    EXPECT_EQ(TtfLabel::create("x", "Arial", 0), nullptr);
}

}  // namespace
}  // namespace tern
