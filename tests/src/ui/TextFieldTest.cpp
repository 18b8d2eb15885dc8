// The text field on its sprite, tapped through the host's touch entries and typed into through the
// IME dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/ImeDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/script/ScriptTypeNames.h"
#include "support/CapturedLog.h"
#include "support/OffscreenFrame.h"
#include "tests/src/ui/WidgetTestSupport.h"
#include "ui/TextField.h"

namespace {

using tern::Point;
using tern::Rect;
using testing_support::runFrames;
using widgettest::tap;

// The screen that holds the sprite stands at (5, 7); the sprite's centre is at (160, 300) in it.
const Point kScreenHome(5, 7);
// The sprite's centre on the screen: 5 + 160 and 7 + 300.
const Point kInside(165, 307);
// Left of and below the sprite's box, which spans x 65 to 265 and y 287 to 327 on the screen.
// Tests tap here to close the keyboard.
const Point kOutside(10, 10);

// The fixture puts a layer into the scene and a sprite into the layer; each test then wraps a
// sprite in a field. Taps and expected positions are in screen coordinates, so they include the
// layer's own offset of (5, 7).
class TextFieldTest : public widgettest::WidgetTest {
  protected:
    TextFieldTest() {
        screen = tern::Layer::create();
        screen->setPosition(kScreenHome);
        scene->addChild(screen);
        sprite = makeSprite(40);
        // A z order of 3 and a tag of 7, neither a default, so that a test can see the field take
        // them over.
        screen->addChild(sprite, 3, 7);
    }
    // The sprite is 200 wide and centred on (160, 300) in its parent. It has no parent yet, which
    // one test relies on.
    static tern::Sprite* makeSprite(float height) {
        tern::Sprite* made = tern::Sprite::create();
        made->setContentSize(tern::Size(200, height));
        made->setAnchorPoint(Point(0.5f, 0.5f));
        made->setPosition(160, 300);
        return made;
    }
    tern::ImeDispatcher* ime() const { return tern::ImeDispatcher::shared(); }
    // Two conditions, as either can hold without the other: the IME dispatcher must be attached to
    // this field's input node, not to another field's, and the view must report its keyboard as
    // open.
    bool keyboardOpen(TextField* field) const {
        return ime()->attachedDelegate() == field->textInputNode() &&
               tern::GLView::shared()->isImeKeyboardOpen();
    }
    // Touch down and up at the same point, so the distance is 0 and the tap cannot be taken for a
    // drag.
    static void tapAt(const Point& at) { tap(at, at); }

    // The layer that animated fields move. Tests that reuse it put it back to kScreenHome or check
    // that it returned there.
    tern::Layer* screen = nullptr;
    // Its parent changes once a field is made on it: from then on it hangs below the field, not
    // directly below the screen.
    tern::Sprite* sprite = nullptr;
};

TEST_F(TextFieldTest, TakesTheSpritesPlaceAndKeepsItWhereItWasOnScreen) {
    // Taken before the field is made, since making it moves the sprite to another parent and so
    // changes its own position.
    Point spriteOnScreen = sprite->convertToWorldSpace(Point());
    TextField* field = TextField::TextFieldWithSprite(sprite);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->parent(), screen);
    EXPECT_EQ(screen->childByTag(7), field);
    EXPECT_EQ(field->zOrder(), 3);
    EXPECT_EQ(field->position(), Point(160, 300));
    EXPECT_EQ(field->contentSize(), tern::Size(200, 40));
    EXPECT_EQ(field->anchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FALSE(field->ignoresAnchorPointForPosition());

    EXPECT_EQ(field->getSprite(), sprite);
    EXPECT_EQ(sprite->parent(), field);
    // The sprite's position is now relative to the field, so just the world position can show that
    // it did not jump.
    Point now = sprite->convertToWorldSpace(Point());
    EXPECT_FLOAT_EQ(now.x, spriteOnScreen.x);
    EXPECT_FLOAT_EQ(now.y, spriteOnScreen.y);

    // The field entered the running screen, so its input node is there, over the sprite, in a
    // holder as large as the box; its one line starts a third of the box's height in, centred in
    // the box's height.
    tern::TextInputNode* input = field->textInputNode();
    // The chain is input node, holder, field. The holder exists from the start but gets its parent
    // when the field enters a running scene, so this check needs the field to be on the running
    // screen.
    ASSERT_NE(input->parent(), nullptr);
    EXPECT_EQ(input->parent()->parent(), field);
    EXPECT_EQ(input->parent()->zOrder(), 4);
    EXPECT_EQ(input->parent()->contentSize(), tern::Size(200, 40));
    EXPECT_EQ(input->delegate(), field);
    EXPECT_EQ(input->dimensions(), tern::Size(0, 0));
    EXPECT_EQ(input->anchorPoint(), Point(0, 0.5f));
    // The padding is a third of the box's height, 40 / 3 = 13.3, and y is half of it, 20, which
    // with the anchor at (0, 0.5) centres the line.
    EXPECT_EQ(input->position(), Point(40.0f / 3, 20));
    EXPECT_EQ(input->fontSize(), 20);
    EXPECT_EQ(input->fontName(), "HelveticaNeue");
    EXPECT_EQ(input->placeholder(), "");
    EXPECT_EQ(field->text(), "");
    // The default limit; the test of the limit inserts 26 characters to go one past it.
    EXPECT_EQ(field->maxLength(), 25);
}

TEST_F(TextFieldTest, AFieldOnAParentlessSpriteIsPutInPlaceByTheScript) {
    tern::Sprite* loose = makeSprite(40);
    loose->setPosition(30, 40);
    // With no parent to take a place in, the field is left without one and the sprite keeps its
    // own position of (30, 40), now counted inside the field.
    TextField* field = TextField::TextFieldWithSprite(loose);
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(loose->parent(), field);
    EXPECT_EQ(loose->position(), Point(30, 40));
    EXPECT_EQ(field->textInputNode()->parent()->parent(), nullptr);  // until it enters

    // Adding the field to the running screen makes it enter, and that is when the holder is
    // attached to it.
    screen->addChild(field);
    EXPECT_EQ(field->textInputNode()->parent()->parent(), field);
    field->setAnimated(true);
    tapAt(Point(35, 47));  // the field's centre: (30, 40) in the screen
    EXPECT_TRUE(keyboardOpen(field));
    // Gives the upward move enough frames to finish before its end position is read.
    runFrames(30);
    // No home position was recorded: the up move starts from x = 0.
    EXPECT_EQ(screen->position(), Point(0, 284));
}

TEST_F(TextFieldTest, ATapOpensTheKeyboardAndADragDoesNot) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    // The limit is 6 on each axis, itself excluded. The last row shows that the axes are compared
    // separately: -5.9 on both is a distance of about 8.3 and still counts as a tap.
    struct Case {
        float dx, dy;
        bool opens;
    } cases[] = {
        {5.9f, 0, true}, {6, 0, false}, {0, 5.9f, true}, {0, 6, false}, {-5.9f, -5.9f, true}};
    for (const Case& c : cases) {
        // Each row has to start with the keyboard closed; one left open by the row before would
        // make an opening row pass without its tap.
        ASSERT_FALSE(keyboardOpen(field));
        tap(kInside, Point(kInside.x + c.dx, kInside.y + c.dy));
        EXPECT_EQ(keyboardOpen(field), c.opens) << c.dx << ", " << c.dy;
        // Closes the keyboard if the row opened it, and must not open it if the row did not.
        tapAt(kOutside);
        EXPECT_FALSE(keyboardOpen(field));
    }
}

TEST_F(TextFieldTest, ATapOnTheSpritesEdgeCountsAndOneBesideItDoesNot) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    // The box reaches from (65, 287) to (265, 327) on the screen. The first two points lie one
    // unit inside opposite corners, the others one unit left of it and one above it.
    struct Case {
        Point at;
        bool opens;
    } cases[] = {{{66, 288}, true}, {{264, 326}, true}, {{64, 307}, false}, {{165, 328}, false}};
    for (const Case& c : cases) {
        tapAt(c.at);
        EXPECT_EQ(keyboardOpen(field), c.opens) << c.at.x << ", " << c.at.y;
        tapAt(kOutside);
    }
}

TEST_F(TextFieldTest, TheTapAreaIsTheBoxTheSpriteShowsWhateverItsAnchor) {
    // The 200 x 40 sprite at (160, 300) in the screen at (5, 7); `beside` lies outside the box,
    // where a box centred on the anchor would reach.
    struct Case {
        // The sprite's position stays the same in all rows, so the anchor alone shifts the box.
        // With anchor (1, 1) the point (165, 307) is the top right corner, and the box starts at
        // 165 - 200 = -35 and 307 - 40 = 267.
        Point anchor;
        Point inside, beside;
    } cases[] = {
        {{0.5f, 0.5f}, {250, 320}, {270, 300}},  // box (65, 287) to (265, 327)
        {{0, 0}, {355, 340}, {100, 300}},        // box (165, 307) to (365, 347)
        {{1, 1}, {-25, 270}, {200, 310}},        // box (-35, 267) to (165, 307)
        {{0, 1}, {350, 275}, {100, 300}},        // box (165, 267) to (365, 307)
    };
    for (const Case& c : cases) {
        tern::Sprite* anchored = makeSprite(40);
        anchored->setAnchorPoint(c.anchor);
        screen->addChild(anchored);
        TextField* field = TextField::TextFieldWithSprite(anchored);
        ASSERT_NE(field, nullptr);
        tapAt(c.inside);
        EXPECT_TRUE(keyboardOpen(field)) << c.anchor.x << ", " << c.anchor.y;
        // This tap comes while the keyboard is open and must close it.
        tapAt(c.beside);
        EXPECT_FALSE(keyboardOpen(field)) << c.anchor.x << ", " << c.anchor.y;
        // The same tap again, now from the closed state: it must not open the keyboard. A tap area
        // centred on the anchor would fail here in the last three rows.
        tapAt(c.beside);
        EXPECT_FALSE(keyboardOpen(field)) << c.anchor.x << ", " << c.anchor.y;
        // Takes the field away before the next row, whose taps could otherwise fall into this
        // one's box and open its keyboard.
        field->removeFromParent();
    }
}

TEST_F(TextFieldTest, TheLimitCountsCharactersAndLetsANewlineThrough) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    tapAt(kInside);
    ASSERT_TRUE(keyboardOpen(field));
    // Characters are counted, not bytes: the 26th is refused at 25 characters, which are 50 bytes.
    // A limit on bytes would have stopped after 12 or 13.
    for (int i = 0; i < 26; ++i) ime()->dispatchInsertText("\xC3\xA9");  // two bytes each
    EXPECT_EQ(field->textInputNode()->charCount(), 25u);
    EXPECT_EQ(field->text().size(), 50u);

    // Only the count before the insertion is compared.
    field->setText(std::string(24, 'a'));
    // There are 24 characters before this insertion, fewer than 25, so all three go in and the
    // text ends at 27, above the limit.
    ime()->dispatchInsertText("xyz");
    EXPECT_EQ(field->text(), std::string(24, 'a') + "xyz");
    // Now 27 are there before the insertion, so even a single character is refused.
    ime()->dispatchInsertText("q");
    EXPECT_EQ(field->text().size(), 27u);

    // At the limit a newline still goes through, and ends the editing.
    ime()->dispatchInsertText("\n");
    EXPECT_FALSE(keyboardOpen(field));
    EXPECT_EQ(field->text().size(), 27u);

    field->setMaxLength(2);
    field->setText("");
    // The newline ended the editing, so the field needs a new tap before typed text reaches it.
    tapAt(kInside);
    ime()->dispatchInsertText("a");
    ime()->dispatchInsertText("b");
    // With the limit at 2 and "ab" already there, this third character is dropped.
    ime()->dispatchInsertText("c");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, TheDefaultStringGoesAtTheFirstTapInside) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    // The default is real text that text() returns, not a placeholder, so a script that reads the
    // field before it is tapped gets "Your name".
    field->setDefaultString("Your name");
    EXPECT_EQ(field->text(), "Your name");
    tapAt(kOutside);
    EXPECT_EQ(field->text(), "Your name");
    tapAt(kInside);
    EXPECT_EQ(field->text(), "");
    // The default has been cleared once by now. Later taps must leave the text alone, or a user
    // who returns to the field would lose what was typed.
    field->setText("Ann");
    tapAt(kOutside);
    tapAt(kInside);
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(TextFieldTest, AnAnimatedFieldMovesItsScreenUpAndBackOthersStay) {
    struct Case {
        bool animated;
        Point up;
        // Used twice: as the number of actions running right after the tap and as the number of
        // lines logged by the time the move is over.
        size_t moves;  // the screen's moves, each with its log line
    } cases[] = {{false, kScreenHome, 0}, {true, Point(5, 284), 1}};
    for (const Case& c : cases) {
        screen->setPosition(kScreenHome);
        // A new sprite for each row, because making a field takes the sprite over.
        tern::Sprite* background = makeSprite(40);
        screen->addChild(background);
        TextField* field = TextField::TextFieldWithSprite(background);
        field->setAnimated(c.animated);
        // Opened just before the tap, so that lines from setting up the field are not counted.
        testing_support::CapturedLog log;
        tapAt(kInside);
        EXPECT_TRUE(keyboardOpen(field));
        // Checked before any frame runs: the move starts with the tap itself, and after the 30
        // frames below it would be over.
        EXPECT_EQ(screen->numberOfRunningActions(), c.moves);
        runFrames(30);
        EXPECT_EQ(screen->position(), c.up) << c.animated;
        ASSERT_EQ(log.lines().size(), c.moves);
        if (c.animated) {
            EXPECT_EQ(log.lines()[0], "void KeyboardNotificationLayer::parentLayerUpMove() 475");
        }
        // For the field that did not move this is y 7 + 3 = 10, and for the moved one 284 + 3 =
        // 287. The x of 10 lies left of the box, which starts at 65, so the tap misses at either
        // height.
        tapAt(Point(kOutside.x, c.up.y + 3));  // beside the field, wherever it stands
        EXPECT_FALSE(keyboardOpen(field));
        runFrames(30);
        // Holds for both rows: the animated one has come back, the other never left.
        EXPECT_EQ(screen->position(), kScreenHome);
        field->removeFromParent();
    }
}

TEST_F(TextFieldTest, KeyboardNotificationsMoveTheScreenOfTheFieldThatHasTheKeyboard) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    tern::ImeKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 320, 250);
    field->setAnimated(true);
    // The field is animated but does not have the keyboard, so the notification must not move its
    // screen.
    ime()->dispatchKeyboardWillShow(info);  // not this field's keyboard
    runFrames(30);
    EXPECT_EQ(screen->position(), kScreenHome);

    // Turned off for the tap, so that opening the keyboard does not move the screen. With it on
    // again, the move seen next can come from the notification alone.
    field->setAnimated(false);
    tapAt(kInside);
    field->setAnimated(true);
    ime()->dispatchKeyboardWillShow(info);
    runFrames(30);
    EXPECT_EQ(screen->position(), Point(5, 284));
    // The hide notification is enough to bring the screen home; no tap outside is needed.
    ime()->dispatchKeyboardWillHide(info);
    runFrames(30);
    EXPECT_EQ(screen->position(), kScreenHome);
}

TEST_F(TextFieldTest, TheOffsetShapesOnlyTheFirstFontSize) {
    TextField* field = TextField::TextFieldWithSprite(sprite, Rect(1, 2, 3, 4));
    EXPECT_EQ(field->offset(), Rect(1, 2, 3, 4));
    // Each of the four numbers is added to its counterpart: 10 + 1, 20 + 2, 30 + 3 and 40 + 4.
    EXPECT_EQ(field->correctOffset(Rect(10, 20, 30, 40)), Rect(11, 22, 33, 44));

    tern::TextInputNode* input = field->textInputNode();
    const tern::Size dimensions = input->dimensions();
    const Point position = input->position();
    // Recorded before setOffset, so that a new render shows even if it ends with the same size and
    // position.
    const unsigned renders = input->renderCount();
    field->setOffset(Rect(10, 10, 10, 10));
    // One frame, so that a change put off until the next update would show up as well.
    runFrames(1);
    EXPECT_EQ(field->offset(), Rect(10, 10, 10, 10));
    EXPECT_EQ(input->dimensions(), dimensions);
    EXPECT_EQ(input->position(), position);
    EXPECT_EQ(input->fontSize(), 20);
    EXPECT_EQ(input->renderCount(), renders);
    EXPECT_EQ(field->contentSize(), tern::Size(200, 40));
}

TEST_F(TextFieldTest, ASpriteTooLowForAFontStillMakesAWorkingField) {
    // Three heights near zero and one that an offset pushes below zero, 40 - 45 = -5. The font
    // size must come out as 20 in all of them, since a font size taken from such heights could
    // make no label.
    struct Case {
        float height;
        Rect offset;
    } cases[] = {{0, Rect()}, {0.5f, Rect()}, {1, Rect()}, {40, Rect(0, 0, 0, -45)}};
    for (const Case& c : cases) {
        tern::Sprite* low = makeSprite(c.height);
        screen->addChild(low);
        TextField* field = TextField::TextFieldWithSprite(low, c.offset);
        ASSERT_NE(field, nullptr) << c.height;
        ASSERT_NE(field->textInputNode(), nullptr) << c.height;
        EXPECT_EQ(field->textInputNode()->fontSize(), 20);
        // Attaches directly instead of by a tap, so the check does not depend on hitting a box
        // that may have no height.
        field->textInputNode()->attachWithIme();
        ime()->dispatchInsertText("ab");
        EXPECT_EQ(field->text(), "ab") << c.height;
        field->removeFromParent();
    }
}

// What the field shows: the text inside the box, a third of its height in from its left edge, and
// a text longer than the box on one line whose end stays in view, nothing of it outside the box.
TEST_F(TextFieldTest, TheTextStaysInsideItsBox) {
    testing_support::OffscreenFrame frame(240, 80);
    ASSERT_TRUE(frame.ready());
    // A plain node takes the sprite's part here and brings no picture of its own, so the bright
    // pixels are the text's.
    tern::Node* box = tern::Node::create();
    box->setContentSize(tern::Size(200, 40));
    box->setAnchorPoint(Point(0.5f, 0.5f));
    box->setPosition(120, 40);
    // The root that is drawn. It also hangs in the running screen, so that the field enters and
    // its input node is attached; without that no text would be in the tree.
    tern::Node* holder = tern::Node::create();
    holder->addChild(box);
    screen->addChild(holder);
    TextField* field = TextField::TextFieldWithSprite(box);
    ASSERT_NE(field, nullptr);
    // White text, so that the red channel is enough to find it.
    field->setTextColorWithR(255, 255, 255, 255);

    // The box spans x 20 to 220 and y 20 to 60 (from the bottom); its text belongs within x 33 to
    // 207 (a padding of 40 / 3). Rows of the image start at the top.
    struct Lit {
        // The start values lie outside the 240 x 80 image on the far side, so the first lit pixel
        // replaces all four.
        int left = 1000, right = -1, top = 1000, bottom = -1;
    };
    // Finds the smallest rectangle that holds every pixel whose red is at least 128; the fainter
    // edges of smoothed glyphs are left out.
    auto lit = [&](const tern::Image& image) {
        Lit found;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.pixel(x, y).r < 128) continue;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
        }
        return found;
    };
    field->setText("Wg");
    const Lit shortText = lit(frame.draw(holder));
    ASSERT_LT(shortText.right, 240) << "nothing drawn";
    // The padding begins at 20 + 40 / 3 = 33.3, so column 33 is the first the text may touch.
    EXPECT_GE(shortText.left, 33);
    EXPECT_LE(shortText.left, 37) << "the text starts at the left padding";
    EXPECT_GE(shortText.top, 20);
    EXPECT_LT(shortText.bottom, 60);

    field->setText(
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.");
    const tern::Image& image = frame.draw(holder);
    const Lit longText = lit(image);
    EXPECT_GE(longText.left, 33);
    // The right padding mirrors the left: 220 - 40 / 3 = 206.7. The line is far wider than the
    // box, so without clipping it would run on to the edge of the image.
    EXPECT_LE(longText.right, 207);
    EXPECT_GT(longText.right, 198) << "the line's end is in view at the right padding";
    EXPECT_GE(longText.top, 20);
    EXPECT_LT(longText.bottom, 60) << "nothing below the box";
}

TEST_F(TextFieldTest, TextColourTakesWholeBytes) {
    TextField* field = TextField::TextFieldWithSprite(sprite);
    // Each channel drops its fraction and then keeps the low byte: 10.7 becomes 10, and 300
    // becomes 300 - 256 = 44. The fourth argument does not show in the Rgb values compared here.
    field->setTextColorWithR(10.7f, 20, 300, 0);
    EXPECT_EQ(field->textInputNode()->colourOfText(), (tern::Rgb{10, 20, 44}));
    EXPECT_EQ(field->textInputNode()->placeholderColour(), (tern::Rgb{10, 20, 44}));
}

TEST_F(TextFieldTest, AFieldThatGoesReleasesTheKeyboard) {
    // Keeps the input node alive after its field is gone; its delegate could not be read below
    // otherwise.
    tern::Retained<tern::TextInputNode> input;
    {
        TextField* field = TextField::TextFieldWithSprite(sprite);
        input = field->textInputNode();
        tapAt(kInside);
        ASSERT_TRUE(keyboardOpen(field));
        field->removeFromParent();
        runFrames(1);  // the last reference was the pool's
    }
    // The dispatcher must not keep an input node whose field is gone, or typed text would still be
    // sent to it.
    EXPECT_EQ(ime()->attachedDelegate(), nullptr);
    // The input node can outlive its field, as it does here, so its pointer back to the field has
    // to be cleared.
    EXPECT_EQ(input->delegate(), nullptr);
}

// --- the scripts' functions ---

class TextFieldScripts : public TextFieldTest {
  protected:
    // The fixture's constructor has already made the sprite by the time this one runs, so it can
    // be handed to the scripts as the global "sprite".
    TextFieldScripts() {
        tern::lua::pushIdentity(L, sprite, tern::scripttype::Sprite);
        lua_setglobal(L, "sprite");
    }
    // Runs an expression that makes a field, leaves the result in the global "made" for later
    // scripts and returns the C++ object behind it. The value is popped again, so the Lua stack
    // keeps its height.
    TextField* made(const std::string& code) {
        run("made = " + code);
        lua_getglobal(L, "made");
        auto* field = tern::lua::toObject<TextField>(L, -1);
        lua_pop(L, 1);
        return field;
    }
    // Cuts off whatever follows the message's first line; a message without a newline comes back
    // whole.
    std::string firstLineOfError(const std::string& code) {
        std::string error = errorOf(code);
        return error.substr(0, error.find('\n'));
    }
};

TEST_F(TextFieldScripts, BothClassesMakeFieldsInEitherForm) {
    struct Case {
        const char* code;
        Rect offset;
    } cases[] = {
        {"MyLua:TextFieldWithSprite(sprite)", Rect()},
        {"MyLua:TextFieldWithSprite(sprite, tern.rect(1, 2, 3, 4))", Rect(1, 2, 3, 4)},
        {"MyLua:TextFieldWithSprite_offset(sprite, tern.rect(1, 2, 3, 4))", Rect(1, 2, 3, 4)},
        {"TextField:TextFieldWithSprite(sprite)", Rect()},
        {"TextField:TextFieldWithSprite(sprite, tern.rect(1, 2, 3, 4))", Rect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        TextField* field = made(c.code);
        ASSERT_NE(field, nullptr) << c.code;
        EXPECT_EQ(field->getSprite(), sprite) << c.code;
        EXPECT_EQ(field->offset(), c.offset) << c.code;
        // The field takes over the sprite's parent, so this relies on the sprite having been put
        // back on the screen after the row before.
        EXPECT_EQ(field->parent(), screen) << c.code;
        // The next case builds on the same sprite: put it back.
        sprite->removeFromParent(false);
        // The sprite has left the field by now, so the field goes without taking it along, and the
        // next row finds the sprite without an old field around it.
        field->removeFromParent();
        screen->addChild(sprite);
    }
    // A nil sprite gives nil without an error, unlike a wrong type such as the number 1, which the
    // test of the errors expects to raise one.
    run("none = MyLua:TextFieldWithSprite(nil)");
    lua_getglobal(L, "none");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(TextFieldScripts, MemberFunctionsReachTheField) {
    TextField* field = made("TextField:TextFieldWithSprite(sprite)");
    // The numbers are cut to whole ones on the way in, 2.9 to 2 and 10.7 to 10. The nil target for
    // setReturnType_del_sel is accepted. The text is read before the limit is lowered.
    run("made:setText('abc') text = made:text()\n"
        "made:setMaxLength(2.9)\n"
        "made:setTextColorWithR_G_B_A(10.7, 20, 300, 0)\n"
        "made:setOffset(tern.rect(5, 6, 7, 8))\n"
        "made:setAnimated(true)\n"
        "made:setReturnType_del_sel(1, nil, 'onReturn')\n"
        "made:updateViewPosition()\n"
        "made:setVisible(false)\n"
        "spriteBack = made:getSprite() ~= nil\n");
    EXPECT_EQ(globalString("text"), "abc");
    EXPECT_EQ(field->maxLength(), 2);
    EXPECT_EQ(field->textInputNode()->colourOfText(), (tern::Rgb{10, 20, 44}));
    EXPECT_EQ(field->offset(), Rect(5, 6, 7, 8));
    EXPECT_TRUE(field->isAnimated());
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(globalTrue("spriteBack"));
    // The limit is 2 by now, yet all nine characters are expected back: it applies to typed text,
    // not to a default set by a script.
    run("made:setDefaultString('Your name') shown = made:text()");
    EXPECT_EQ(globalString("shown"), "Your name");
}

TEST_F(TextFieldScripts, ErrorsNameTheFunctions) {
    // Makes the global that the rows starting with "made:" call; without it they would fail with
    // Lua's own error about a nil value.
    made("TextField:TextFieldWithSprite(sprite)");
    // Surplus arguments are refused like missing ones, and setVisible does not take a number for a
    // boolean. The names with suffixes report the short name, such as 'setReturnType' for
    // setReturnType_del_sel.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"MyLua:TextFieldWithSprite_offset(sprite, 5)", "error in function 'TextFieldWithSprite'."},
        {"MyLua:TextFieldWithSprite(1)", "error in function 'TextFieldWithSprite'."},
        {"TextField:TextFieldWithSprite(sprite, tern.rect(0, 0, 1, 1), 1)",
         "error in function 'TextFieldWithSprite'."},
        {"made:getSprite(1)", "error in function 'getSprite'."},
        {"made:updateViewPosition(1)", "error in function 'updateViewPosition'."},
        {"made:setTextColorWithR_G_B_A(1, 2, 3)", "error in function 'setTextColorWithR'."},
        {"made:text(1)", "error in function 'text'."},
        {"made:setText()", "error in function 'setText'."},
        {"made:setOffset(nil)", "error in function 'setOffset'."},
        {"made:setDefaultString({})", "error in function 'setDefaultString'."},
        {"made:setMaxLength('x')", "error in function 'setMaxLength'."},
        {"made:setReturnType_del_sel(1, nil)", "error in function 'setReturnType'."},
        {"made:setVisible(1)", "error in function 'setVisible'."},
        {"made:setAnimated()", "error in function 'setAnimated'."},
        {"TextField.text(nil)", "invalid 'self' in function 'text'"},
        {"TextField.setMaxLength(nil, 3)", "invalid 'self' in function 'setMaxLength'"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstLineOfError(c.code), c.error) << c.code;
}

}  // namespace
