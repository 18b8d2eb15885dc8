// Boots the engine's director on the shared headless view the way a game's launch does, and runs
// frames with a fixed dt.
#pragma once

#include "engine/graphics/GLView.h"
#include "engine/scene/Director.h"

namespace testing_support {

// A portrait frame with the 320-wide design resolution (no border).
inline void bootDirector(float frameWidth = 640, float frameHeight = 1136) {
    tern::GLView* view = tern::GLView::shared();
    view->setFrameSize(frameWidth, frameHeight);
    tern::Director::shared()->setGLView(view);
    view->setDesignResolutionSize(320, frameHeight * 320.0f / frameWidth,
                                  tern::ResolutionPolicy::NoBorder);
}

inline void runFrames(int count, float dt = 1.0f / 60) {
    for (int i = 0; i < count; ++i) tern::Director::shared()->mainLoop(dt);
}

}  // namespace testing_support
