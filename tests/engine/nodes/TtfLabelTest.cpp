/*
 * Checks when a TtfLabel draws its text again, what a new label starts with, and how text is
 * measured and split into lines. The render counter is the main witness: creation with text counts
 * as the first render, and each later change must raise the counter or leave it alone. The fixture
 * boots the director before each test body, ahead of any label.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/nodes/TtfLabel.h"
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
    // The steps share one label and the counts are running totals, so order matters and one
    // surplus render makes the later steps fail as well. Setting an equal value costs nothing,
    // while an outline colour renders again even with the outline still off. The node tint leaves
    // the rendered text as it is, and updateTexture renders with no change at all.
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
    // The width of 2 was stored without a render, so it takes effect through the later renders
    // once the outline is enabled.
    EXPECT_TRUE(label->renderedWithOutline());
    EXPECT_EQ(label->outlineWidth(), 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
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

TEST_F(TtfLabelTest, TheTextIsMeasuredAndBrokenIntoLines) {
    struct Case {
        const char* text;
        Size dimensions;
        Size size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abcd", {}, {20, 10}, {"abcd"}},  // 5 points per Latin character
        {"ab\ncdef", {}, {20, 20}, {"ab", "cdef"}},
        {"abcdef", {15, 0}, {15, 20}, {"abc", "def"}},  // wrapped at the width
        {"\xe9\x87\x91\xe8\xb2\xa8", {}, {20, 10}, {"\xe9\x87\x91\xe8\xb2\xa8"}},  // two wide
        {"ab", {100, 40}, {100, 40}, {"ab"}},
    };
    // At font size 10 a line is 10 points high, so two lines give 20. A width of 15 holds three
    // characters of 5 points, which breaks "abcdef" after "abc", and a height of 0 leaves the
    // height to the lines. When both dimensions are set, the content size is the box itself, 100
    // by 40, however small the text.
    for (const Case& c : cases) {
        TtfLabel* label = TtfLabel::create(c.text, "Arial", 10, c.dimensions, TextHAlignment::Left);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize(), c.size) << c.text;
        EXPECT_EQ(label->renderedLines(), c.lines) << c.text;
    }
}

TEST_F(TtfLabelTest, LabelsAreUsableThroughTheSetStringInterface) {
    TtfLabel* label = TtfLabel::create("1", "Arial", 10);
    LabelProtocol* asLabel = label;
    // The call through the base pointer must reach the label's own setter: the count of 2 shows
    // that the text was rendered again and not just stored.
    asLabel->setString("2");
    EXPECT_EQ(asLabel->string(), "2");
    EXPECT_EQ(label->renderCount(), 2u);
}

// Refusal is a null pointer, so callers have to check the result of create before using it.
TEST_F(TtfLabelTest, BadFontsAreRefused) {
    EXPECT_EQ(TtfLabel::create("x", "", 10), nullptr);
    EXPECT_EQ(TtfLabel::create("x", "Arial", 0), nullptr);
}

}  // namespace
}  // namespace tern
