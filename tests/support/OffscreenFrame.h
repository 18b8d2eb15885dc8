// The one way a test that looks at pixels gets a GL context: an off-screen frame of a few pixels
// whose design points are its pixels (origin bottom left), drawn by the real renderer. Tests that
// do not look at pixels make none and stay headless.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Colour.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace testing_support {

class OffscreenFrame {
  public:
    explicit OffscreenFrame(int width = 64, int height = 64) {
        ready_ = tern::RenderContext::createOffscreen(width, height);
        tern::GLView* view = tern::GLView::shared();
        view->setFrameSize(float(width), float(height));
        view->setDesignResolutionSize(float(width), float(height),
                                      tern::ResolutionPolicy::ExactFit);
        tern::Director::shared()->setGLView(view);
    }
    ~OffscreenFrame() { tern::RenderContext::destroy(); }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    bool ready() const { return ready_; }

    // Clears the frame, visits the node as a frame would and reads the pixels back.
    const tern::Image& draw(tern::Node* root) {
        tern::render::beginFrame();
        root->visit();
        frame_ = tern::render::readFrame();
        return frame_;
    }
    const tern::Image& frame() const { return frame_; }

    // The pixel at design point (x, y), y up as in the scene.
    tern::Rgba at(int x, int y) const { return frame_.pixel(x, frame_.height - 1 - y); }

    // How many pixels of the frame match the predicate.
    template <typename Predicate>
    int count(Predicate predicate) const {
        int n = 0;
        for (int y = 0; y < frame_.height; ++y)
            for (int x = 0; x < frame_.width; ++x) n += predicate(frame_.pixel(x, y)) ? 1 : 0;
        return n;
    }

  private:
    bool ready_ = false;
    tern::Image frame_;
};

inline bool near(const tern::Rgba& a, const tern::Rgba& b, int tolerance = 3) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

}  // namespace testing_support

// Prints colours in failures.
namespace tern {
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a)
               << ')';
}
}  // namespace tern
