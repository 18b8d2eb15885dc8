// The outlined label: when each setter changes the outline and renders again, the alpha that
// compounds, the properties of layout files in their order, and the scripts' functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValue.h"
#include "support/CapturedLog.h"
#include "support/OffscreenFrame.h"
#include "tests/src/ui/UiTestSupport.h"

namespace {

using tern::Retained;
using tern::Rgb;

// An empty fixture: the Lua state L and the helpers run, globalString and errorOf that the script
// tests use come from UiTest.
class StrokeLabelTest : public testing_support::UiTest {};

// A label with text (or none), changed by `steps`; then its outline and how often it rendered.
struct Case {
    // Printed with each failed check, since the rows share one loop and the line number alone
    // would not tell them apart.
    const char* what;
    const char* text;
    std::function<void(StrokeLabel&)> steps;
    // The expected outline colour as the label holds it, after an alpha has scaled it, not the
    // colour that was passed in.
    Rgb colour;
    float width;
    bool outlineOn;
    unsigned renders;  // after creation
    // The alpha as it was given: the rows expect 300 and -5 back unchanged, although the colour
    // they produce is cut to a byte or to black.
    int alpha = 255;
};

TEST_F(StrokeLabelTest, EachSetterAppliesOnlyWhatChanges) {
    const Rgb white{255, 255, 255}, red{255, 0, 0}, grey{128, 128, 128};
    // Each row starts from a fresh label whose outline is white, of width 0 and off, with alpha
    // 255. An alpha multiplies the present colour and divides by 255, dropping the fraction: 200 *
    // 128 / 255 gives 100. From white, 300 gives 300, whose low byte is 300 - 256 = 44, while -5
    // ends at 0 rather than wrapping to 251.
    const Case cases[] = {
        {"a width without text is stored only", "", [](StrokeLabel& l) { l.setStrokeSize(2); },
         white, 2, false, 0},
        {"the same width twice renders once", "Hi",
         [](StrokeLabel& l) { l.setStrokeSize(2), l.setStrokeSize(2); }, white, 2, true, 1},
        {"a change within 0.00001 is none", "Hi",
         [](StrokeLabel& l) { l.setStrokeSize(2), l.setStrokeSize(2.000001f); }, white, 2, true, 1},
        {"widths of 0 and below are ignored", "Hi",
         [](StrokeLabel& l) { l.setStrokeSize(1.5f), l.setStrokeSize(0), l.setStrokeSize(-1); },
         white, 1.5f, true, 1},
        {"white always applies", "Hi",
         [](StrokeLabel& l) { l.setStrokeSize(1), l.setStrokeCorRgb(0xFFFFFF); }, white, 1, true,
         2},
        {"another colour applies once", "Hi",
         [](StrokeLabel& l) {
             // The width renders once and the first red once more; the second red equals the
             // stored colour and is skipped, hence 2.
             l.setStrokeSize(1), l.setStrokeCorRgb(0xFF0000), l.setStrokeCorRgb(0xFF0000);
         },
         red, 1, true, 2},
        {"colours are cut to 24 bits", "Hi",
         [](StrokeLabel& l) { l.setStrokeSize(1), l.setStrokeCorRgb(0x7FFF0000); }, red, 1, true,
         2},
        {"a colour without width waits", "Hi", [](StrokeLabel& l) { l.setStrokeCorRgb(0xFF0000); },
         red, 0, false, 0},
        {"an alpha twice scales once", "Hi",
         [](StrokeLabel& l) {
             // The first alpha turns 255 into 128. The second equals the stored alpha and is
             // skipped; if it were applied, the grey would drop to 64.
             l.setStrokeSize(1), l.setStrokeCorAlpha(128), l.setStrokeCorAlpha(128);
         },
         grey, 1, true, 2, 128},
        {"alphas compound and 255 restores nothing", "Hi",
         [](StrokeLabel& l) {
             // Each alpha scales what the last one left: 255 becomes 128, then 128 * 64 / 255 =
             // 32, then 32 * 255 / 255 = 32. The original white is not kept, so 255 cannot bring
             // it back. Each of the three differs from the stored alpha and renders, which with
             // the width makes 4.
             l.setStrokeSize(1), l.setStrokeCorAlpha(128), l.setStrokeCorAlpha(64),
                 l.setStrokeCorAlpha(255);
         },
         Rgb{32, 32, 32}, 1, true, 4},
        {"200 at alpha 128 is 100", "Hi",
         [](StrokeLabel& l) { l.setStrokeCorRgb(0xC8C8C8), l.setStrokeCorAlpha(128); },
         Rgb{100, 100, 100}, 0, false, 0, 128},
        {"an alpha above 255 keeps the low byte", "Hi",
         [](StrokeLabel& l) { l.setStrokeCorAlpha(300); }, Rgb{44, 44, 44}, 0, false, 0, 300},
        {"a negative alpha gives black", "Hi", [](StrokeLabel& l) { l.setStrokeCorAlpha(-5); },
         Rgb{0, 0, 0}, 0, false, 0, -5},
        {"a colour with alpha is stored unscaled", "Hi",
         [](StrokeLabel& l) {
             // setStrokeCor stores the alpha of 100 beside a full red. The setStrokeCorAlpha(100)
             // after it then finds its value already stored and leaves the red at 255 without
             // rendering.
             l.setStrokeSize(1), l.setStrokeCor({255, 0, 0, 100}), l.setStrokeCorAlpha(100);
         },
         red, 1, true, 2, 100},
        {"the same colour with alpha again is nothing", "Hi",
         [](StrokeLabel& l) {
             // The comparison looks at the colour alone: the second call differs just in its
             // alpha, so it is dropped whole and the alpha stays 100 instead of 7.
             l.setStrokeSize(1), l.setStrokeCor({255, 0, 0, 100}), l.setStrokeCor({255, 0, 0, 7});
         },
         red, 1, true, 2, 100},
        {"white with alpha always applies", "Hi",
         [](StrokeLabel& l) {
             // The label is white already, yet the call renders and stores the alpha of 9: white
             // is exempt from the check for an unchanged colour.
             l.setStrokeSize(1), l.setStrokeCor({255, 255, 255, 9});
         },
         white, 1, true, 2, 9},
        {"the fill colour leaves the outline", "Hi",
         [](StrokeLabel& l) {
             // 0x112233 and Rgb{17, 34, 51} are the same colour, so the second call changes
             // nothing and one render is expected. The two overloads must agree on the byte order
             // for this to hold.
             l.setColor(0x112233), l.setColor(Rgb{17, 34, 51});
         },
         white, 0, false, 1},
    };
    for (const Case& c : cases) {
        Retained<StrokeLabel> label = StrokeLabel::create(c.text, "Helvetica", 12);
        ASSERT_TRUE(label) << c.what;
        // Taken after creation, because making a label that has text may render by itself; the
        // rows count what their steps add.
        unsigned before = label->renderCount();
        c.steps(*label);
        EXPECT_EQ(label->outlineColour(), c.colour) << c.what;
        EXPECT_FLOAT_EQ(label->outlineWidth(), c.width) << c.what;
        EXPECT_EQ(label->isOutlineEnabled(), c.outlineOn) << c.what;
        EXPECT_EQ(label->renderCount() - before, c.renders) << c.what;
        EXPECT_EQ(label->strokeAlpha(), c.alpha) << c.what;
    }
}

TEST_F(StrokeLabelTest, TextSetLaterRendersWithoutOutlineUntilASetterApplies) {
    Retained<StrokeLabel> label = StrokeLabel::create("", "Helvetica", 12);
    // Without text the width is stored but the outline stays off, and setString below does not
    // turn it on.
    label->setStrokeSize(2);
    label->setString("Hi");
    EXPECT_FALSE(label->renderedWithOutline());
    // White is already the colour, but it applies regardless of that, which makes it a way to
    // switch on a stored width without changing anything else.
    label->setStrokeCorRgb(0xFFFFFF);
    EXPECT_TRUE(label->isOutlineEnabled());
    EXPECT_TRUE(label->renderedWithOutline());
}

TEST_F(StrokeLabelTest, TheFillColourIsTheTextsNotTheTint) {
    Retained<StrokeLabel> label = StrokeLabel::create("Hi", "Helvetica", 12, {17, 34, 51});
    EXPECT_EQ(label->fillColour(), (Rgb{17, 34, 51}));
    label->setColor(0xFF00FF);
    EXPECT_EQ(label->fillColour(), (Rgb{255, 0, 255}));
    // colour() is the node's tint, which stays white; a fill colour passed on to it would colour
    // the outline as well.
    EXPECT_EQ(label->colour(), (Rgb{255, 255, 255}));
    EXPECT_EQ(StrokeLabel::create("Hi", "Helvetica", 12)->fillColour(), (Rgb{255, 255, 255}));
    // An empty font name yields no label at all, so callers of create have to check for null.
    EXPECT_EQ(StrokeLabel::create("Hi", "", 12), nullptr);
}

TEST_F(StrokeLabelTest, LayoutPropertiesApplyInFileOrder) {
    Retained<LayoutProxy> proxy = LayoutProxy::create();
    Retained<tern::Node> root =
        proxy->readFromFile("Res/Stroke.ccbi", LayerLoader::getReader(nullptr), true);
    ASSERT_TRUE(root);
    // The cast gives null both for a name that was not found and for a node of another class; the
    // assertion below covers the two together.
    auto* darkened = dynamic_cast<StrokeLabel*>(proxy->getNode("darkened"));
    auto* replaced = dynamic_cast<StrokeLabel*>(proxy->getNode("replaced"));
    auto* empty = dynamic_cast<StrokeLabel*>(proxy->getNode("empty"));
    ASSERT_TRUE(darkened && replaced && empty);

    // 128 is what an alpha of 128 makes of a full green, 255 * 128 / 255.
    EXPECT_EQ(darkened->outlineColour(), (Rgb{0, 128, 0}));
    EXPECT_FLOAT_EQ(darkened->outlineWidth(), 1);
    EXPECT_TRUE(darkened->isOutlineEnabled());
    EXPECT_TRUE(darkened->renderedWithOutline());
    EXPECT_EQ(darkened->fontSize(), 14);

    // Here the same alpha of 128 is stored beside a full green: a colour that applies after an
    // alpha replaces the scaled one and is not scaled itself. Sorting the properties on reading
    // would make the two labels alike.
    EXPECT_EQ(replaced->outlineColour(), (Rgb{0, 255, 0}));
    EXPECT_EQ(replaced->strokeAlpha(), 128);
    EXPECT_FLOAT_EQ(replaced->outlineWidth(), 2.5f);

    // The width arrives although the outline is off, the state in which setStrokeSize leaves a
    // label without text.
    EXPECT_FLOAT_EQ(empty->outlineWidth(), 2);
    EXPECT_FALSE(empty->isOutlineEnabled());

    // Other names and other targets are not the label's.
    EXPECT_FALSE(darkened->assignCustomProperty(darkened, "glow", tern::LayoutValue::integer(3)));
    // The property name is a valid one, but the target is another label. The call must return
    // false and leave that label's width at 2.5, as checked below.
    EXPECT_FALSE(
        darkened->assignCustomProperty(replaced, "strokeSize", tern::LayoutValue::number(4)));
    EXPECT_FLOAT_EQ(replaced->outlineWidth(), 2.5f);
    EXPECT_FALSE(darkened->assignMember(darkened, "x", darkened));
}

// The update screen's labels as a hostile update could write them, read with the game's reader
// and drawn: each absurd size is refused with a line and the screen is drawn around it.
TEST_F(StrokeLabelTest, AbsurdSizesInTheUpdateScreenAreRefusedAndTheScreenIsDrawn) {
    struct Case {
        const char* label;  // the label's properties after its class and text
        // Compared as a prefix, so a row can leave out the end of a message, as the last one does
        // after "needs".
        const char* line;   // a line that must be logged; null: none
        // Whether the label has a texture after drawing. A refused dimension or font size still
        // leaves a drawable label, whereas the huge stroke leaves it without one.
        bool drawn;
    } cases[] = {
        {R"("fontSize": 14, "custom": {"strokeSize": 1})", nullptr, true},
        {R"("dimensions": [100000, 100000])",
         "layout \"Res/CheckFile.ccbi\", node root.children[0] (StrokeLabel \"tips\"): "
         "\"dimensions\" [100000, 100000] is more than a layout may make (2048 x 2048 points); "
         "not applied",
         true},
        {R"("fontSize": 20000)",
         "layout \"Res/CheckFile.ccbi\", node root.children[0] (StrokeLabel \"tips\"): "
         "\"fontSize\" 20000 is more than a layout may make (256 points); not applied",
         true},
        {R"("custom": {"strokeSize": 100000})", "TtfLabel: the text \"Gold\" needs ", false},
    };
    testing_support::OffscreenFrame frame;
    ASSERT_TRUE(frame.ready());
    for (const Case& c : cases) {
        // The row's properties go in last, so the closing text ends the label, the children, the
        // root and the document in that order.
        std::string text =
            std::string(R"({"root": {"class": "Layer", "children": [{"class": "StrokeLabel", )"
                        R"("member": "tips", "text": "Gold", )") +
            c.label + "}]}}";
        // A new capture for each row, opened before the reading, so that lines from both reading
        // and drawing are counted and none from the row before.
        testing_support::CapturedLog log;
        Retained<tern::Node> root = LayerLoader::getReader(nullptr)->readNodeGraphFromText(
            text, "Res/CheckFile.ccbi", nullptr);
        ASSERT_TRUE(root) << c.label;
        auto* label = dynamic_cast<StrokeLabel*>(root->children().front());
        ASSERT_NE(label, nullptr) << c.label;
        // Two frames, so that a label which failed to render and reported it again in each frame
        // would exceed the one line allowed below.
        for (int frames = 0; frames < 2; ++frames) frame.draw(root.get());
        EXPECT_EQ(label->texture() != nullptr, c.drawn) << c.label;
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty()) << c.label;
            continue;
        }
        // rfind with position 0 can match at the start of the line and nowhere else, which makes
        // it a prefix test.
        auto found = std::find_if(log.lines().begin(), log.lines().end(),
                                  [&](const std::string& l) { return l.rfind(c.line, 0) == 0; });
        EXPECT_NE(found, log.lines().end()) << c.label;
        EXPECT_EQ(log.lines().size(), 1u) << c.label;
    }
}

TEST_F(StrokeLabelTest, ScriptsMakeAndChangeLabels) {
    // The script's 128.9 arrives as the whole number 128, which turns the red's 255 into 128.
    // Label c gets its colour through setStrokeCor, so 9, 8, 7 stay unscaled beside the alpha of
    // 6.
    run("a = StrokeLabel:create('Hi', 'Helvetica', 12)\n"
        "b = StrokeLabel:create('Hi', 'Helvetica', 12, tern.rgb(17, 34, 51))\n"
        "c = StrokeLabel:labelWithString_fontName_fontSize('Hi', 'Helvetica', 12)\n"
        "a:setStrokeSize(2); a:setStrokeCorRgb(0xFF0000); a:setStrokeCorAlpha(128.9)\n"
        "b:setColor(0x445566); c:setColor(tern.rgb(1, 2, 3)); c:setStrokeCor(tern.rgba(9, 8, 7, "
        "6))\n"
        "kinds = tolua.type(a) .. ',' .. tolua.type(b) .. ',' .. tolua.type(c)");
    EXPECT_EQ(globalString("kinds"), "StrokeLabel,StrokeLabel,StrokeLabel");
    // Fetches a script's global as the C++ label and pops it again, so the Lua stack is as high
    // after the call as before.
    auto label = [&](const char* name) {
        lua_getglobal(L, name);
        auto* got = tern::lua::toObject<StrokeLabel>(L, -1);
        lua_pop(L, 1);
        return got;
    };
    EXPECT_EQ(label("a")->outlineColour(), (Rgb{128, 0, 0}));
    EXPECT_EQ(label("a")->strokeAlpha(), 128);
    EXPECT_TRUE(label("a")->isOutlineEnabled());
    EXPECT_EQ(label("b")->fillColour(), (Rgb{0x44, 0x55, 0x66}));
    EXPECT_EQ(label("c")->fillColour(), (Rgb{1, 2, 3}));
    EXPECT_EQ(label("c")->outlineColour(), (Rgb{9, 8, 7}));
    EXPECT_EQ(label("c")->strokeAlpha(), 6);

    // The long constructor name reports its errors as 'create', and a nil self is told apart from
    // a wrong argument by its own message.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"StrokeLabel:create('Hi', 'Helvetica')", "error in function 'create'."},
        {"StrokeLabel:create('Hi', 'Helvetica', 12, 5)", "error in function 'create'."},
        {"StrokeLabel:labelWithString_fontName_fontSize({})", "error in function 'create'."},
        {"a:setStrokeSize('x')", "error in function 'setStrokeSize'."},
        {"a:setStrokeCorRgb()", "error in function 'setStrokeCorRgb'."},
        {"a:setStrokeCorAlpha({})", "error in function 'setStrokeCorAlpha'."},
        {"a:setStrokeCor(nil)", "error in function 'setStrokeCor'."},
        {"a:setColor('x')", "error in function 'setColor'."},
        {"StrokeLabel.setStrokeSize(nil, 1)", "invalid 'self' in function 'setStrokeSize'"},
        {"StrokeLabel.setColor(nil, 1)", "invalid 'self' in function 'setColor'"},
    };
    for (const auto& e : errors) {
        // The message may go on after its first line, so just that line is compared. Without a
        // newline find returns npos and substr keeps the whole text.
        std::string got = errorOf(e.call);
        EXPECT_EQ(got.substr(0, got.find('\n')), e.error) << e.call;
    }
}

}  // namespace
