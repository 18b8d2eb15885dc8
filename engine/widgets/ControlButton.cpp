/*
 * Turns one touch at a time into control events and keeps title, size and background in step with
 * the button's state. Changes to the title, backgrounds or state lead to needsLayout, which works
 * out the size and picks the background through state(). pushed_ says that a touch is held, while
 * the highlight says whether it was inside when last seen. initWithTitle must succeed before the
 * title methods are used, as they go straight to the label.
 */
#include "engine/widgets/ControlButton.h"

#include <algorithm>

#include "engine/scene/TtfLabel.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/TouchHit.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

ControlButton* ControlButton::create() {
    return create("", "Helvetica", 12);
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize) {
    return create(title, fontName, fontSize, nullptr);
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize, NinePatchSprite* background) {
    auto* button = new ControlButton();
    if (!button->initWithTitle(title, fontName, fontSize)) {
        // Drops the reference from new; the button joins the autorelease pool only once it is
        // complete.
        button->release();
        return nullptr;
    }
    if (background) button->setBackgroundForState(background, ControlState::Normal);
    button->autorelease();
    return button;
}

ControlButton::ControlButton() = default;

bool ControlButton::init() {
    return initWithTitle("", "Helvetica", 12);
}

bool ControlButton::initWithTitle(const std::string& title, const std::string& fontName,
                                  float fontSize) {
    if (!Control::init()) return false;
    TtfLabel* label = TtfLabel::create(title, fontName, fontSize);
    if (!label) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    // title_ is a plain pointer, so the label depends on staying a child. Order 1 puts it above
    // the background, which needsLayout adds at 0.
    title_ = label;
    addChild(label, 1);
    needsLayout();
    return true;
}

const std::string& ControlButton::title() const {
    return title_->string();
}

void ControlButton::setTitle(const std::string& title) {
    title_->setString(title);
    needsLayout();
}

void ControlButton::setTitleColour(const Rgb& colour) {
    titleColour_ = colour;
    needsLayout();
}

void ControlButton::setTitleFont(const std::string& fontName) {
    title_->setFontName(fontName);
    needsLayout();
}

void ControlButton::setTitleFontSize(float size) {
    title_->setFontSize(size);
    needsLayout();
}

NinePatchSprite* ControlButton::backgroundForState(ControlState state) const {
    NinePatchSprite* background = backgrounds_[static_cast<size_t>(state)];
    return background ? background : backgrounds_[0].get();
}

void ControlButton::setBackgroundForState(NinePatchSprite* background, ControlState state) {
    // Insets set earlier are applied here, so the two setters may be called in either order. A
    // null background empties the state's slot.
    if (background && backgroundInsets_) background->setInsets(*backgroundInsets_);
    backgrounds_[static_cast<size_t>(state)] = background;
    needsLayout();
}

void ControlButton::setBackgroundInsets(const Insets& insets) {
    backgroundInsets_ = insets;
    for (const Retained<NinePatchSprite>& background : backgrounds_) {
        if (background) background->setInsets(insets);
    }
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

ControlState ControlButton::state() const {
    // The order decides between flags that hold together: a selected button that is pressed counts
    // as highlighted, and a disabled one is disabled whatever the others say.
    if (!isEnabled()) return ControlState::Disabled;
    if (isHighlighted()) return ControlState::Highlighted;
    if (isSelected()) return ControlState::Selected;
    return ControlState::Normal;
}

void ControlButton::needsLayout() {
    // Without a label there is no text to measure, as before initWithTitle has made it.
    if (!title_) return;
    title_->setColour(titleColour_);
    const Size& text = title_->contentSize();
    // With a preferred size of 100 by 20 and a text of 90 by 20, the margins give 114 by 24, so
    // the text decides both lengths and the centre is (57, 12).
    Size size(std::max(preferredSize_.width, text.width + 2 * kTitleMarginX),
              std::max(preferredSize_.height, text.height + 2 * kTitleMarginY));
    Node::setContentSize(size);
    Point centre(size.width / 2, size.height / 2);
    title_->setPosition(centre);

    NinePatchSprite* background = backgroundForState(state());
    // States that share a background leave the child in place. The old one is removed through
    // shownBackground_, since its slot may already hold another.
    if (background != shownBackground_) {
        if (shownBackground_) removeChild(shownBackground_);
        shownBackground_ = background;
        if (background) addChild(background, 0);
    }
    if (background) {
        background->setPreferredSize(size);
        background->setPosition(centre);
    }
}

void ControlButton::setHighlighted(bool highlighted) {
    // Only a real change touches the scale; a repeated true would record the grown scale as the
    // resting one. A scale of 2 becomes 2.2 and then 2 again.
    if (highlighted != isHighlighted() && zoomOnTouchDown_) {
        if (highlighted) {
            restingScale_ = scale();
            setScale(restingScale_ * kZoomScale);
        } else {
            setScale(restingScale_);
        }
    }
    Control::setHighlighted(highlighted);
}

bool ControlButton::touchBegan(Touch* touch) {
    if (pushed_ || !isEnabled() || !isShownOnScreen(this) || !isTouchInside(touch)) return false;
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void ControlButton::touchMoved(Touch* touch) {
    if (!pushed_) return;
    bool inside = isTouchInside(touch);
    // The highlight still holds the result of the previous position: inside without a highlight
    // means the finger has just come back, and outside with one means it has just left.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(kControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(kControlEventTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(kControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(kControlEventTouchDragOutside);
    }
}

void ControlButton::touchEnded(Touch* touch) {
    if (!pushed_) return;
    // Cleared before the event goes out, so an action finds the button already released.
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside
                                                     : kControlEventTouchUpOutside);
}

void ControlButton::touchCancelled(Touch* touch) {
    if (!pushed_) return;
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

void ControlButton::onExit() {
    if (pushed_) {
        // A button that leaves the scene mid-touch forgets the touch without sending an event
        // here; later moves or a lift then return early.
        pushed_ = false;
        setHighlighted(false);
    }
    Control::onExit();
}

const char* ControlButton::scriptTypeName() const {
    return scripttype::ControlButton;
}

}  // namespace tern
