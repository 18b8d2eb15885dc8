// The headless view: frame size in pixels, the design resolution the game is laid out in, and the
// mapping from screen points to design points.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace tern {

enum class ResolutionPolicy {
    ExactFit = 0,     // stretch both axes to the frame
    NoBorder = 1,     // scale to fill the frame, cropping what overflows
    ShowAll = 2,      // scale to fit inside the frame, leaving bars
    FixedHeight = 3,  // keep the design height, widen or narrow the design width
    FixedWidth = 4,   // keep the design width, adapt the design height
};

class GLView {
  public:
    static GLView* shared();

    GLView() = default;
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    void setFrameSize(float width, float height);
    Size frameSize() const { return frameSize_; }

    // Until a design resolution is set, design points are frame pixels.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return designSize_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return hasDesign_; }

    // The part of the design area that is on screen, in design points.
    Size visibleSize() const;
    Point visibleOrigin() const;
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Where the design area lies in the frame, in pixels (origin bottom left).
    Rect viewport() const { return viewport_; }

    // A screen point (pixels, origin top left, y down) in design points (origin bottom left, y up).
    Point convertToDesign(const Point& screen) const;

    // The soft keyboard. The host installs a hook that opens and closes the real one.
    void setImeKeyboardState(bool open);
    bool isImeKeyboardOpen() const { return keyboardOpen_; }
    void setImeKeyboardHook(std::function<void(bool open)> hook) {
        keyboardHook_ = std::move(hook);
    }

  private:
    void updateDesignResolution();

    Size frameSize_;
    Size requestedDesign_;
    Size designSize_;  // the requested one, adapted by the fixed-side policies
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    bool hasDesign_ = false;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Rect viewport_;
    bool keyboardOpen_ = false;
    std::function<void(bool)> keyboardHook_;
};

}  // namespace tern
