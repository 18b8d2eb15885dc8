/*
 * Checks how key presses and typed text find their receivers. Keys go to every registered delegate
 * in order of registration, and a Layer registers itself while it is running with the keypad
 * enabled. Text goes to the single delegate attached to the shared ImeDispatcher, and attaching or
 * detaching also opens or closes the keyboard of the shared GLView. Keyboard notifications are
 * broader and reach delegates that are not attached. The delegates write journals, which the tests
 * compare with the expected order of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/GLView.h"
#include "engine/input/ImeDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

// The journal belongs to the test and must outlive the layer. The constructor calls init() itself
// because the test creates the layer with plain new.
class KeyLayer : public Layer {
  public:
    explicit KeyLayer(Journal* journal) : journal_(journal) { init(); }
    void keyBackClicked() override { journal_->push_back("back"); }
    void keyMenuClicked() override { journal_->push_back("menu"); }

  private:
    Journal* journal_;
};

TEST(KeypadDispatcher, KeysReachEveryRegisteredDelegate) {
    KeypadDispatcher dispatcher;
    Journal journal;
    // A delegate that can unregister another one from inside its own Back handler, to change the
    // list while the dispatcher is walking through it.
    struct Named : KeypadDelegate {
        Named(Journal* j, std::string n, KeypadDispatcher* d)
            : journal(j), name(std::move(n)), dispatcher(d) {}
        void keyBackClicked() override {
            journal->push_back(name + " back");
            if (removeOther) dispatcher->removeDelegate(removeOther);
        }
        void keyMenuClicked() override { journal->push_back(name + " menu"); }
        Journal* journal;
        std::string name;
        KeypadDispatcher* dispatcher;
        KeypadDelegate* removeOther = nullptr;
    };
    Named a(&journal, "a", &dispatcher), b(&journal, "b", &dispatcher);
    EXPECT_FALSE(dispatcher.dispatchKeypad(KeypadKey::Back)) << "nobody listens yet";
    dispatcher.addDelegate(&a);
    dispatcher.addDelegate(&b);
    // A second registration of the same delegate is ignored: the count stays at 2 and "a menu"
    // appears once below.
    dispatcher.addDelegate(&a);
    EXPECT_EQ(dispatcher.delegateCount(), 2u);
    EXPECT_TRUE(dispatcher.dispatchKeypad(KeypadKey::Menu));
    a.removeOther = &b;
    // Here a removes b before b has had its turn, so b is skipped in this same dispatch and "b
    // back" is missing from the journal.
    dispatcher.dispatchKeypad(KeypadKey::Back);
    EXPECT_EQ(journal, (Journal{"a menu", "b menu", "a back"}));
}

TEST(Layer, AKeypadEnabledLayerHearsKeysWhileItRunsAndIsHeldMeanwhile) {
    testing_support::bootDirector();
    Director::shared()->runWithScene(Scene::create());
    KeypadDispatcher* dispatcher = Director::shared()->keypadDispatcher();
    Journal journal;
    auto* layer = new KeyLayer(&journal);
    // The layer is not running yet, so this merely records the wish. Registration follows when
    // addChild puts it into the running scene.
    layer->setKeypadEnabled(true);
    Director::shared()->runningScene()->addChild(layer);
    EXPECT_EQ(layer->referenceCount(), 3u) << "ours, the scene's and the dispatcher's";
    dispatcher->dispatchKeypad(KeypadKey::Back);
    dispatcher->dispatchKeypad(KeypadKey::Menu);
    // Leaving the scene drops the scene's reference and also the dispatcher's, so the count falls
    // from 3 to 1 and the next Back goes unheard.
    layer->removeFromParent();
    dispatcher->dispatchKeypad(KeypadKey::Back);
    EXPECT_EQ(journal, (Journal{"back", "menu"}));
    EXPECT_EQ(layer->referenceCount(), 1u);
    // Gives up the reference that came with new, the last one left.
    layer->release();
}

// A small text field whose consent to attach and detach can be switched off. Attach and detach
// events and keyboard heights go to the journal, while the text builds up in content.
class Field : public ImeDelegate {
  public:
    bool canAttachWithIme() override { return allowAttach; }
    bool canDetachWithIme() override { return allowDetach; }
    void didAttachWithIme() override { journal.push_back("attached"); }
    void didDetachWithIme() override { journal.push_back("detached"); }
    void insertText(const std::string& text) override { content += text; }
    void deleteBackward() override {
        // Removes one byte, which is one character for the ASCII text used here. An empty field
        // stays empty, as pop_back on an empty string is undefined.
        if (!content.empty()) content.pop_back();
    }
    std::string contentText() override { return content; }
    void keyboardWillShow(const ImeKeyboardNotificationInfo& info) override {
        journal.push_back("will show " + std::to_string(static_cast<int>(info.end.size.height)));
    }
    bool allowAttach = true;
    bool allowDetach = true;
    std::string content;
    Journal journal;
};

TEST(ImeDispatcher, TextGoesToTheAttachedDelegateOnly) {
    Field first, second;
    EXPECT_TRUE(first.attachWithIme());
    EXPECT_TRUE(GLView::shared()->isImeKeyboardOpen());
    ImeDispatcher::shared()->dispatchInsertText("ab");
    ImeDispatcher::shared()->dispatchInsertText("c");
    // "ab" and "c" make "abc", and the deletion leaves "ab".
    ImeDispatcher::shared()->dispatchDeleteBackward();
    EXPECT_EQ(first.content, "ab");
    EXPECT_EQ(second.content, "");
    EXPECT_EQ(ImeDispatcher::shared()->contentText(), "ab");

    // Attaching a second delegate detaches the first, provided its canDetachWithIme() agrees. That
    // is where the "detached" in the first journal comes from.
    EXPECT_TRUE(second.attachWithIme()) << "the first agrees to let go";
    EXPECT_EQ(first.journal, (Journal{"attached", "detached"}));
    ImeDispatcher::shared()->dispatchInsertText("z");
    EXPECT_EQ(second.content, "z");
    EXPECT_TRUE(second.detachWithIme());
    EXPECT_FALSE(GLView::shared()->isImeKeyboardOpen());
    // After the detach no delegate is attached, so the text is dropped and does not go to the last
    // one that was.
    ImeDispatcher::shared()->dispatchInsertText("lost");
    EXPECT_EQ(second.content, "z");
}

TEST(ImeDispatcher, AttachAndDetachAskTheDelegatesFirst) {
    Field holder, refuser, newcomer;
    refuser.allowAttach = false;
    EXPECT_FALSE(refuser.attachWithIme());
    EXPECT_FALSE(GLView::shared()->isImeKeyboardOpen());
    EXPECT_TRUE(holder.attachWithIme());
    holder.allowDetach = false;
    // The newcomer is willing, but the holder refuses to let go, and one refusal is enough to
    // leave everything as it was.
    EXPECT_FALSE(newcomer.attachWithIme()) << "the attached one keeps the keyboard";
    EXPECT_FALSE(holder.detachWithIme());
    // This fails although allowDetach is true, because being attached is checked as well as the
    // delegate's consent.
    EXPECT_FALSE(newcomer.detachWithIme()) << "only the attached one can detach";
    EXPECT_EQ(ImeDispatcher::shared()->attachedDelegate(), &holder);
    EXPECT_TRUE(holder.isAttachedWithIme());
}

TEST(ImeDispatcher, ADestroyedDelegateIsForgottenAndNotificationsReachEveryone) {
    Field kept;
    {
        // The inner scope destroys the delegate while it is attached. Its destruction must clear
        // the dispatcher's pointer and close the keyboard, or the next text would go to a dead
        // object.
        Field gone;
        EXPECT_TRUE(gone.attachWithIme());
    }
    EXPECT_EQ(ImeDispatcher::shared()->attachedDelegate(), nullptr);
    EXPECT_FALSE(GLView::shared()->isImeKeyboardOpen());
    ImeDispatcher::shared()->dispatchInsertText("x");  // nobody attached: dropped
    ImeKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 320, 216);
    // The remaining field never attached and still hears this, so constructing a delegate is
    // enough to receive notifications. The height of 216 comes from the end rectangle.
    ImeDispatcher::shared()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(kept.journal, Journal{"will show 216"});
}

}  // namespace
}  // namespace tern
