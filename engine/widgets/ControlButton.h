// A push button: a title over a nine-patch background per state. A touch that begins inside
// reports touch down; moving reports drag enter, inside, exit and outside; lifting reports touch
// up inside or outside. While pressed the button is highlighted and, by default, grows a little.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/base/Colour.h"
#include "engine/base/Retained.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/NinePatchSprite.h"

namespace tern {

class TtfLabel;

enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 3 };

class ControlButton : public Control {
  public:
    static constexpr float kZoomScale = 1.1f;
    static constexpr float kTitleMarginX = 12;
    static constexpr float kTitleMarginY = 2;

    // Autoreleased; an empty title in "Helvetica" at 12 points.
    static ControlButton* create();
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    // Null when the title cannot be made.
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize, NinePatchSprite* background);

    ControlButton();
    bool init() override;
    bool initWithTitle(const std::string& title, const std::string& fontName, float fontSize);

    TtfLabel* titleLabel() const { return title_; }
    const std::string& title() const;
    void setTitle(const std::string& title);
    const Rgb& titleColour() const { return titleColour_; }
    void setTitleColour(const Rgb& colour);
    void setTitleFont(const std::string& fontName);
    void setTitleFontSize(float size);

    // The background shown in the state (the normal one when the state has none).
    NinePatchSprite* backgroundForState(ControlState state) const;
    void setBackgroundForState(NinePatchSprite* background, ControlState state);
    // The insets of every background the button has and is given later; until they are set,
    // each background keeps its own.
    void setBackgroundInsets(const Insets& insets);
    // The button is at least this large (the title and its margins may make it larger).
    const Size& preferredSize() const { return preferredSize_; }
    void setPreferredSize(const Size& size);
    bool zoomsOnTouchDown() const { return zoomOnTouchDown_; }
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool isPushed() const { return pushed_; }
    ControlState state() const;

    void setHighlighted(bool highlighted) override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    const char* scriptTypeName() const override;

  protected:
    void needsLayout() override;

  private:
    TtfLabel* title_ = nullptr;  // a child
    Rgb titleColour_;
    std::array<Retained<NinePatchSprite>, 4> backgrounds_;
    NinePatchSprite* shownBackground_ = nullptr;  // a child
    std::optional<Insets> backgroundInsets_;
    Size preferredSize_;
    bool zoomOnTouchDown_ = true;
    bool pushed_ = false;
    float restingScale_ = 1;
};

}  // namespace tern
