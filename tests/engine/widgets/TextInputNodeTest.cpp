/*
 * Text is typed into a TextInputNode through the shared ImeDispatcher, and the tests check the
 * resulting string, what the delegate was asked, and who is attached to the keyboard. DigitFilter
 * is the delegate: it records each question and can refuse an insertion or the attachment. A node
 * has to be attached before dispatched text reaches it, and a newline or its destruction detaches
 * it. Since the dispatcher is shared between tests, the fixture gets rid of its node after each
 * one.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Retained.h"
#include "engine/widgets/TextInputNode.h"
#include "tests/support/EngineSetup.h"

namespace tern {
namespace {

// Refuses insertions that contain a digit, and records what it was asked.
struct DigitFilter : TextInputDelegate {
    bool onTextFieldInsertText(TextInputNode* sender, const std::string& text,
                               size_t length) override {
        asked.push_back(text);
        // Returning true refuses the whole insertion, not just its digits; false lets it through.
        return text.find_first_of("0123456789") != std::string::npos;
    }
    bool onTextFieldDeleteBackward(TextInputNode* sender, const std::string& deleted,
                                   size_t length) override {
        deletedTexts.push_back(deleted);
        return false;
    }
    bool onTextFieldAttachWithIME(TextInputNode* sender) override { return refuseAttach; }
    std::vector<std::string> asked;
    std::vector<std::string> deletedTexts;
    bool refuseAttach = false;
};

class TextInputNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::bootDirector();
        node = TextInputNode::create("Your name", "Helvetica", 20);
        ASSERT_TRUE(node);
        node->setDelegate(&filter);
    }

    void TearDown() override {
        // Dropping the reference and draining the pool destroys the node while `filter`, which it
        // uses as its delegate, still exists.
        node = nullptr;
        AutoreleasePool::current().drain();
    }

    ImeDispatcher* ime() const { return ImeDispatcher::shared(); }

    DigitFilter filter;
    Retained<TextInputNode> node;
};

TEST_F(TextInputNodeTest, ShowsThePlaceholderUntilTextArrives) {
    node->setPlaceholderColour(Rgb{10, 20, 30});
    node->setColourOfText(Rgb{200, 0, 0});
    EXPECT_EQ(node->string(), "");
    EXPECT_EQ(node->renderedLines(), (std::vector<std::string>{"Your name"}));
    // One colour property serves both states: it holds the placeholder's colour while the string
    // is empty and the text's colour afterwards.
    EXPECT_EQ(node->colour(), (Rgb{10, 20, 30}));
    node->setString("Ann");
    EXPECT_EQ(node->renderedLines(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(node->colour(), (Rgb{200, 0, 0}));
}

TEST_F(TextInputNodeTest, EditsThroughTheImeAndDetachesOnANewline) {
    ASSERT_TRUE(node->attachWithIme());
    EXPECT_EQ(ime()->attachedDelegate(), node.get());
    EXPECT_TRUE(GLView::shared()->isImeKeyboardOpen());

    ime()->dispatchInsertText("ab");
    ime()->dispatchInsertText("c4");  // refused by the delegate
    ime()->dispatchInsertText("d");
    EXPECT_EQ(node->string(), "abd");
    // The dispatcher reports the attached node's text, so it must agree with the string, without
    // the refused "c4".
    EXPECT_EQ(ime()->contentText(), "abd");

    ime()->dispatchDeleteBackward();
    EXPECT_EQ(node->string(), "ab");
    EXPECT_EQ(filter.deletedTexts, (std::vector<std::string>{"d"}));

    // The text before the newline goes in, then the newline is asked for and detaches.
    ime()->dispatchInsertText("e\nf");
    EXPECT_EQ(node->string(), "abe");
    // "f" is missing because nothing after the newline is offered. The refused "c4" is listed,
    // since the delegate is asked before anything changes.
    EXPECT_EQ(filter.asked, (std::vector<std::string>{"ab", "c4", "d", "e", "\n"}));
    EXPECT_EQ(ime()->attachedDelegate(), nullptr);
    EXPECT_FALSE(GLView::shared()->isImeKeyboardOpen());
    // Nobody is attached now, so this text goes nowhere.
    ime()->dispatchInsertText("g");
    EXPECT_EQ(node->string(), "abe");
}

TEST_F(TextInputNodeTest, CountsCharactersNotBytes) {
    ASSERT_TRUE(node->attachWithIme());
    ime()->dispatchInsertText("h\xC3\xA9llo");      // héllo
    ime()->dispatchInsertText("\xE4\xB8\xAD");      // a CJK character, three bytes
    ime()->dispatchInsertText("\xF0\x9F\x98\x80");  // an emoji, four bytes
    // Five characters in "héllo" plus two single ones make 7, while their bytes are 6 + 3 + 4 =
    // 13.
    EXPECT_EQ(node->charCount(), 7u);
    EXPECT_EQ(node->string().size(), 13u);
    // Each deletion takes a whole character, four bytes and then three, and hands the delegate
    // that complete sequence. Cutting single bytes would leave invalid UTF-8.
    ime()->dispatchDeleteBackward();
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(node->string(), "h\xC3\xA9llo");
    EXPECT_EQ(filter.deletedTexts, (std::vector<std::string>{"\xF0\x9F\x98\x80", "\xE4\xB8\xAD"}));
}

TEST_F(TextInputNodeTest, ADelegateCanRefuseTheKeyboard) {
    filter.refuseAttach = true;
    EXPECT_FALSE(node->attachWithIme());
    EXPECT_EQ(ime()->attachedDelegate(), nullptr);
    ime()->dispatchInsertText("x");
    EXPECT_EQ(node->string(), "");
}

TEST_F(TextInputNodeTest, AnAttachedNodeThatDiesLeavesTheKeyboard) {
    ASSERT_TRUE(node->attachWithIme());
    // Releasing the reference may not be enough while the pool still holds one, so the pool is
    // drained as well.
    node = nullptr;
    AutoreleasePool::current().drain();
    EXPECT_EQ(ime()->attachedDelegate(), nullptr);
    // Must not reach the destroyed node; the test passes by getting through this call.
    ime()->dispatchInsertText("x");
}

}  // namespace
}  // namespace tern
